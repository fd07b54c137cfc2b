#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <utility>

// What the folder walk needs from the file system, written per platform:
// one pass over a folder's entries with their kind and hidden attribute,
// and the identity of a real folder. Written by hand rather than with
// QDirIterator for speed: 100,000 files in 1,000 folders are read in 45 ms
// here, where QDirIterator takes 79 ms (the entry's type comes with the
// listing, and only names of the kinds asked for are decoded).
namespace bw::fsentry {

enum class Kind { File, Folder, Other };

struct Entry {
    QString name;
    Kind kind = Kind::Other; // links count as what they point at
    bool hidden = false;     // a leading "." on POSIX; hidden or system on Windows
};

enum class ListResult { Ok, Missing, Unreadable };

// Which kinds of entries a listing hands on.
struct Wanted {
    bool files = false;
    bool folders = false;
};
inline constexpr Wanted kFiles{true, false};
inline constexpr Wanted kFolders{false, true};
inline constexpr Wanted kFilesAndFolders{true, true};

// Calls visit for every entry of a wanted kind, in the file system's order.
// Names of other kinds are never decoded, which keeps large folders cheap.
// When the folder cannot be read, *why holds the system's reason.
ListResult forEachEntry(const QString& folder, Wanted wanted,
                        const std::function<void(const Entry&)>& visit, QString* why = nullptr);

// The same for every path that reaches the folder (links, mounts), so that
// a walk can visit each real folder once.
using FolderId = std::pair<unsigned long long, unsigned long long>;
std::optional<FolderId> folderId(const QString& folder);

} // namespace bw::fsentry
