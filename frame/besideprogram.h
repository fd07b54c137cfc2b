#pragma once

#include <QDir>
#include <QString>

namespace bw {

// The path of something the program keeps beside itself ("HAND-M.CUR",
// "x/o.cjs", "Splash"). Empty when the program folder is unknown, so that
// nothing is ever looked up in the current folder instead.
inline QString besideProgram(const QString& programFolder, const QString& relative)
{
    return programFolder.isEmpty() ? QString() : QDir(programFolder).filePath(relative);
}

} // namespace bw
