#pragma once

#include <QByteArray>

#include <fcntl.h>

// What the staging folder and the placement of copies share on Unix.
namespace bw::folderhandles {

// The folder `name` of `parent` itself, never through a link; -1 otherwise.
inline int openFolder(int parent, const QByteArray& name)
{
    return ::openat(parent, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace bw::folderhandles
