#pragma once

#include <QString>

// The file-system steps of placing a copy: its folder, its permissions and
// its final name. Names are exact (see pathbytes.h). A copy is placed
// relative to open folder handles (a file descriptor, or a Windows HANDLE),
// so that a link put in the way is never followed.
namespace bw {

// Makes the folder and its missing parents. False with the system's reason
// when it cannot be made; an existing folder is fine.
bool makeOutputFolder(const QString& folder, QString* why);

// Moves `fromName` of the folder `from` to `toName` of the folder `to` (both
// open handles), never replacing anything that has that name: a file, a
// folder or a link (even one that points nowhere). False with the system's
// reason otherwise; *taken tells that the name was in use. On Windows the
// move goes by the paths the handles stand for now.
bool moveWithoutReplacing(qintptr from, const QString& fromName, qintptr to, const QString& toName,
                          QString* why, bool* taken);

// Gives the file `name` of the open folder its source's permission bits, so
// that a private picture stays private, never through a link. Does nothing
// where files have no such bits (Windows).
bool copyPermissions(const QString& source, qintptr folder, const QString& name, QString* why);

// Writes and removes a file of about `bytes` bytes in the folder, to learn
// whether it can take a copy that size. False with the system's reason.
bool probeFolder(const QString& folder, qint64 bytes, QString* why);

} // namespace bw
