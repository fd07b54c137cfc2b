#pragma once

class QWidget;

namespace bw {

// For the start-up smoke test and the start-up benchmark: ends the program as
// soon as the shown window is on screen.
void quitOnceOnScreen(QWidget& window);

} // namespace bw
