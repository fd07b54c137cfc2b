#pragma once

#include <QWidget>

#include <chrono>
#include <memory>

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
    void SplashShow(const QString& programFolder, std::chrono::milliseconds hold = kHold);

    // The first ordinary file of the Splash folder in name order; empty when none.
    static QString firstPicture(const QString& programFolder);

private:
    void layOut(const QPixmap& picture);
    void Pause(std::chrono::milliseconds hold);
    void Check1_Click(bool checked);

    std::unique_ptr<Ui::Splash> ui;
    Settings& m_settings;
};

} // namespace bw
