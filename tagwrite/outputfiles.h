#pragma once

#include <QString>

// The file-system steps of placing a copy: its folder, its permissions and
// its final name. Names are exact (see pathbytes.h).
namespace bw {

// Makes the folder and its missing parents. False with the system's reason
// when it cannot be made; an existing folder is fine.
bool makeOutputFolder(const QString& folder, QString* why);

// Gives a file its final name, never replacing anything that has that name:
// a file, a folder or a link (even one that points nowhere). False with the
// system's reason otherwise; *taken tells that the name was in use.
bool moveWithoutReplacing(const QString& from, const QString& to, QString* why, bool* taken);

// Gives the copy its source's permission bits, so that a private picture
// stays private. Does nothing where files have no such bits (Windows).
bool copyPermissions(const QString& source, const QString& copy, QString* why);

// Writes and removes a file of about `bytes` bytes in the folder, to learn
// whether it can take a copy that size. False with the system's reason.
bool probeFolder(const QString& folder, qint64 bytes, QString* why);

} // namespace bw
