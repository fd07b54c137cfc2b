#pragma once

#include <QWidget>

#include <chrono>
#include <memory>
#include <vector>

class QKeyEvent;

namespace Ui {
class Splash;
}

namespace bw {

class Settings;

// The picture window that greets the user while the main window loads. It is
// made once at start and stays, hidden, until the program ends.
class Splash : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kHold{4000};

    explicit Splash(Settings& settings, QWidget* parent = nullptr);
    ~Splash() override;

    // Unless "ShowAgain" switches it off, shows the first picture of the
    // Splash folder beside the program for the hold time, then hides. Returns
    // at once when it is switched off or there is no picture it can load.
    // It takes the keyboard while it shows: Space or Enter ticks its check
    // box, and every other key is handed, once it hides, to the widget that
    // has the focus in the window it belongs to.
    void SplashShow(const QString& programFolder, std::chrono::milliseconds hold = kHold);

    // The first ordinary file of the Splash folder in name order; empty when none.
    static QString firstPicture(const QString& programFolder);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layOut(const QPixmap& picture);
    void Pause(std::chrono::milliseconds hold);
    void Check1_Click(bool checked);

    std::unique_ptr<Ui::Splash> ui;
    Settings& m_settings;
    std::vector<std::unique_ptr<QKeyEvent>> m_typed; // for the window, once this hides
};

} // namespace bw
