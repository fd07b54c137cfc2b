#pragma once

#include <QFileDialog>

// The open-file dialog of "Add JPG File(s)": several existing files at once
// (a typed name of no file is refused in the dialog, which stays open), and
// filters that match names without regard to letter case on every platform,
// with ";" between patterns as well as spaces.
namespace bw {

class OpenFilesDialog : public QFileDialog {
    Q_OBJECT

public:
    // filters: "Label (*.a;*.b);;Other (*.*)", as QFileDialog takes them.
    OpenFilesDialog(QWidget* parent, const QString& caption, const QString& filters);

    // "All JPG (*.jpeg;*.jpg)" keeps its text and matches "*.[jJ][pP][eE][gG]"
    // and "*.[jJ][pP][gG]"; "*.*" also matches names without a dot.
    static QString caselessFilter(const QString& filter);

    // Shows the dialog; full native paths in the dialog's order, empty when
    // cancelled. The filter chosen last is chosen again the next time.
    static QStringList choose(QWidget* parent, const QString& caption, const QString& filters);
};

} // namespace bw
