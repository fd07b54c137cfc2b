#pragma once

class QComboBox;

// What Qt's own accessibility lacks for this program's windows; the rest
// (a drop-down named by its entry, labels by relation, a button by its
// caption) is left to Qt.
namespace bw {

// A window made straight of a QWidget (the main window, the splash) is
// announced as a window, not as a filler inside one. Once per program;
// later calls do nothing.
void announceWindowsAsWindows();

// A closed drop-down's list marks its chosen entry as selected, as an open
// one does, and no entry of the hidden list claims the focus.
void markChosenEntry(QComboBox* box);

} // namespace bw
