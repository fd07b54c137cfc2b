#pragma once

#include "frame/pathtext.h"

#include <QString>

// Small routines that several parts of the program share. They keep no
// state and show nothing.
namespace bw {

// True when the path names something that exists. Empty paths, paths that end
// in a separator and paths in missing folders are false; never throws.
bool FileExists(const QString& path);

// The text after the last separator; the whole text when there is none, empty
// when the path ends in one.
QString FileNameFromPath(const QString& path, pathtext::Style style = pathtext::nativeStyle());

// The user's desktop folder with one trailing separator, in native form.
// Empty when the platform knows no desktop folder.
QString GetDesktopFolder();

// Where the file and folder dialogs start: the desktop folder when there is
// one, else the home folder; native form, without a trailing separator.
QString dialogStartFolder();

} // namespace bw
