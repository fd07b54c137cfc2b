#pragma once

#include <QString>

// A copy's modification time set to its source's, to the nanosecond:
// ExifTool's -P keeps whole seconds, and find -newer, make and rsync would
// then take the copy for older than its original.
namespace bw {

// False with the system's reason. Does nothing where times are not kept so
// finely (Windows).
bool copyModificationTime(const QString& source, const QString& copy, QString* why);

// The warning of a copy written whose time could not be set, with the system's reason.
QString modificationTimeNotSetWarning(const QString& why);

} // namespace bw
