#pragma once

#include <QString>

// Path text as the program builds it: folder + separator + name, with the
// doubled separator that a root folder produces made single again. Pure
// functions over text, so both Windows and POSIX rules can be tested anywhere.
namespace bw::pathtext {

enum class Style { Windows, Posix };

Style nativeStyle();
QChar separator(Style style = nativeStyle());

// folder + separator + name, nothing else.
QString join(const QString& folder, const QString& name, Style style = nativeStyle());

// Windows: every ":\\" becomes ":\". POSIX: a leading "//" becomes "/".
// A doubled separator anywhere else is left alone; every file system accepts it.
QString repairRoot(const QString& path, Style style = nativeStyle());

// join() followed by repairRoot().
QString joinRepaired(const QString& folder, const QString& name, Style style = nativeStyle());

bool endsWithSeparator(const QString& path, Style style = nativeStyle());

// The path with the platform's separator throughout: on Windows every "/"
// becomes "\\", so that no row, output path or message mixes the two.
QString toNative(const QString& path, Style style = nativeStyle());

// "/..." on POSIX; "X:\...", "X:/..." or "\\server\..." on Windows. Text
// only, without QDir's detour through QFileInfo, for lists of 100,000.
bool isAbsolute(const QString& path, Style style = nativeStyle());

// The folder with exactly one separator added unless it already ends in one
// (a root folder such as "D:\" or "/").
QString withTrailingSeparator(const QString& folder, Style style = nativeStyle());

// The folder without its last character when that is a separator.
QString withoutTrailingSeparator(const QString& folder, Style style = nativeStyle());

} // namespace bw::pathtext
