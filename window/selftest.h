#pragma once

#include <QString>

class QWidget;

namespace bw {

// For the start-up smoke test and the start-up benchmark: ends the program as
// soon as the shown window is on screen.
void quitOnceOnScreen(QWidget& window);

// What the program found of its own files and of ExifTool, one line each, so
// that an installed copy can be checked from a terminal.
QString selfTestReport(const QString& programFolder);

} // namespace bw
