#pragma once

#include <QString>

namespace bw {

// Matches a file name against a wildcard pattern the way the platform's file
// dialogs do: "*" any run of characters, "?" one character, letters without
// regard to case, and a trailing ".*" that also matches a name without a dot
// ("*.*" matches every name).
bool matchesWildcard(const QString& name, const QString& pattern);

// The pattern for an extension typed at the folder button's prompt: "jpg",
// ".jpg" and "*.jpg" all give "*.jpg"; "*" (or "*.*") gives "*.*".
QString extensionPattern(const QString& typed);

} // namespace bw
