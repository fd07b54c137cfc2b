#pragma once

#include <QString>

// The file-system steps of placing a copy: its folder, and its final name.
namespace bw {

// Makes the folder and its missing parents. False with the system's reason
// when it cannot be made; an existing folder is fine.
bool makeOutputFolder(const QString& folder, QString* why);

// Gives a file its final name, never replacing anything that has that name:
// a file, a folder or a link (even one that points nowhere). False with the
// system's reason otherwise; *taken tells that the name was in use.
bool moveWithoutReplacing(const QString& from, const QString& to, QString* why, bool* taken);

} // namespace bw
