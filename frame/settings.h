#pragma once

#include <QSettings>
#include <QString>

namespace bw {

// The three things the program remembers between runs: the chosen tag, the
// output folder and whether the splash is switched off. They live in the
// user's INI store under application "Quorvant", section "Brindlewick".
// Every write goes to disk at once; nothing is written at shutdown. A value
// that cannot be used reads as its default.
class Settings {
public:
    Settings();

    QString fileName() const { return m_store.fileName(); }

    // The tag chosen last (key "Combo"): a label of the tag table; "Title"
    // when missing or no label.
    QString tagKey() const;
    void setTagKey(const QString& key);

    // The output folder text as it was typed (key "Text2"); the desktop
    // folder with one trailing separator when missing.
    QString outputFolder() const;
    void setOutputFolder(const QString& text);

    // Whether the splash is switched off (key "ShowAgain"), as a number: 0
    // shows the splash. Missing or not a number: 0.
    double splashSwitchedOff() const;
    void setSplashSwitchedOff(int checkState);

    // Empty while the store works; otherwise one sentence for the user about
    // the first thing that went wrong with it.
    const QString& problem() const { return m_problem; }

private:
    QString text(const char* key) const;
    void write(const char* key, const QString& value);

    QSettings m_store;
    QString m_problem;
};

} // namespace bw
