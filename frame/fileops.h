#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class QFile;

// The few file-system calls the run makes on listed files and their copies,
// on exact names (see pathbytes.h): Qt's own file classes would turn a name
// that is not valid UTF-8 into another name.
namespace bw::fileops {

struct Status {
    bool exists = false; // with links followed, unless asked not to
    bool isDir = false;
    bool isFile = false;
    bool isLink = false;   // only when links are not followed
    bool isHidden = false; // a leading "." on POSIX; the hidden attribute on Windows
    qint64 size = 0;
    unsigned permissions = 0; // POSIX mode bits 0777; 0 on Windows
    int error = 0;            // errno (or Windows error) when it does not exist
};

Status status(const QString& path);
// The entry itself: a link, even one that points nowhere, exists.
Status linkStatus(const QString& path);

// A listed file as a run takes it, looked at once: what it is, and whether
// its permission bits let this user read it (root reads everything).
struct Examined {
    Status status;     // with links followed
    int readError = 0; // why it cannot be read; 0 when it can (or is missing: see status.error)
};
Examined examine(const QString& path);

// A file, a folder or a link of that name is there.
inline bool nameTaken(const QString& path)
{
    return linkStatus(path).exists;
}

// Opens for reading; false with the system's reason.
bool openForReading(QFile& file, const QString& path, QString* why = nullptr);

// Opens a new file for writing, never one that is there already, unless it
// is no file at all (a pipe, a terminal, /dev/stdout). False with the
// system's reason; *exists tells that a file of that name is in the way.
bool createForWriting(QFile& file, const QString& path, QString* why, bool* exists);

// The folder this program runs in, exact.
QString currentFolder();

// Removes a file (not a folder); true when it is gone, also when it was not there.
bool removeFile(const QString& path);

// The names in a folder, exact (see pathbytes.h); empty when it cannot be read.
QStringList entryNames(const QString& folder);

// The entries of a folder by name, each with what the listing says it is,
// without a look at each: a name whose kind the file system does not tell
// is Unknown. Empty, with *listed false, when the folder cannot be read.
enum class EntryKind : quint8 { File, Dir, Link, Other, Unknown };
QHash<QString, EntryKind> entryKinds(const QString& folder, bool* listed = nullptr);

// The system's words for an error number.
QString errorText(int error);

} // namespace bw::fileops
