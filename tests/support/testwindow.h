#pragma once

#include "window/form1.h"
#include "tests/support/fakedialogs.h"

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The main window as every test builds it: its boxes and dialogs answered by
// a fake (or by the test's own), its program folder and settings store the
// test's, loaded as the program loads it at start.
namespace bw::test {

class TestWindow {
public:
    struct Options {
        QString programFolder;
        Settings* settings = nullptr; // none: nothing remembered, no splash
        std::chrono::milliseconds splashHold{0};
        Dialogs* dialogs = nullptr; // none: this window's own fake
        // Builds the window, for a test that needs a Form1 of its own kind.
        std::function<std::unique_ptr<Form1>(const Form1::Services&)> make;
        bool load = true; // run Form_Load()
    };

    explicit TestWindow(Options options);
    explicit TestWindow(const QString& programFolder = {});
    ~TestWindow();

    FakeDialogs dialogs;
    std::unique_ptr<Form1> form;

    QPushButton* button(const char* name) const;
    void click(const char* name) const;
    QComboBox* combo() const;
    QPlainTextEdit* text1() const;
    QLineEdit* text2() const;
    QProgressBar* bar() const;

    FileListModel& files() const;
    QStringList rows() const;
    // Every walk started has handed over its last rows.
    bool walksDone() const;
};

} // namespace bw::test
