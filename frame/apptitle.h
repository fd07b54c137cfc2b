#pragma once

namespace bw {

// The title of every box that names no caption of its own, and of the windows.
inline constexpr char kAppTitle[] = "Brindlewick";

} // namespace bw
