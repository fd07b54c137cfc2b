/*
 * File helpers for tests: writing creates missing parent folders and succeeds only when every byte
 * is written, and reading gives an empty array when the file cannot be opened.
 */
#include "tests/support/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bw::test {

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool touch(const QString& path)
{
    return writeFile(path, {});
}

QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace bw::test
