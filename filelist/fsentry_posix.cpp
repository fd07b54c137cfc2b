/*
 * Lists a folder with opendir and readdir and hands each wanted entry to the callback, taking its
 * kind from the listing's d_type and calling fstatat only for links and types the file system does
 * not report. folderId reads a folder's device and inode with stat. Paths go through pathbytes
 * encode and decode between QString and the system's bytes. The DIR handle sits in a unique_ptr
 * with DirCloser, so closedir runs on every return, including an error in the middle of the
 * listing.
 */
#include "filelist/fsentry.h"

#include "frame/pathbytes.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

namespace bw::fsentry {

namespace {

// Sockets, devices and pipes have neither mode bit and become Other, so a link to one of them is
// never listed.
Kind kindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return Kind::Folder;
    if (S_ISREG(mode))
        return Kind::File;
    return Kind::Other;
}

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

} // namespace

ListResult forEachEntry(const QString& folder, Wanted wanted,
                        const std::function<void(const Entry&)>& visit, QString* why)
{
    auto unreadable = [why](int error) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(error));
        return ListResult::Unreadable;
    };
    std::unique_ptr<DIR, DirCloser> dir(opendir(pathbytes::encode(folder).constData()));
    if (!dir)
        return (errno == ENOENT || errno == ENOTDIR) ? ListResult::Missing : unreadable(errno);

    Entry entry;
    for (;;) {
        // readdir returns null both at the end and on error, so errno is cleared first to tell the
        // two apart.
        errno = 0;
        const dirent* item = readdir(dir.get());
        if (!item)
            return errno == 0 ? ListResult::Ok : unreadable(errno);
        const char* name = item->d_name;
        // Skips the folder's own "." and ".." entries.
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;

        // The entry's type comes with the listing; only links and file
        // systems that do not report it cost a stat.
        switch (item->d_type) {
        case DT_DIR:
            entry.kind = Kind::Folder;
            break;
        case DT_REG:
            entry.kind = Kind::File;
            break;
        case DT_LNK:
        case DT_UNKNOWN: {
            // With flags 0, fstatat follows the link, so a link to a folder counts as a Folder. A
            // broken link fails and becomes Other.
            struct stat info {};
            entry.kind =
                fstatat(dirfd(dir.get()), name, &info, 0) == 0 ? kindOf(info.st_mode) : Kind::Other;
            break;
        }
        default:
            entry.kind = Kind::Other;
            break;
        }
        // Other is never wanted. The name is decoded only after this check, so unwanted entries
        // cost no conversion.
        if (!(entry.kind == Kind::File ? wanted.files
                                       : entry.kind == Kind::Folder && wanted.folders))
            continue;
        entry.name = pathbytes::decode(name, qsizetype(std::strlen(name)));
        entry.hidden = name[0] == '.';
        visit(entry);
    }
}

// stat follows links, so every path that reaches one folder gives the same device and inode pair.
std::optional<FolderId> folderId(const QString& folder)
{
    struct stat info {};
    if (::stat(pathbytes::encode(folder).constData(), &info) != 0)
        return std::nullopt;
    return FolderId{static_cast<unsigned long long>(info.st_dev),
                    static_cast<unsigned long long>(info.st_ino)};
}

} // namespace bw::fsentry
