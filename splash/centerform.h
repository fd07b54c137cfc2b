#pragma once

class QWidget;

namespace bw {

// Places the window in the middle of the primary screen (the whole screen,
// not its work area). A window larger than the screen gets a negative edge.
void CenterForm(QWidget* window);

} // namespace bw
