#pragma once

#include <QByteArray>
#include <QString>

// Files on disk for the tests, with their folders made as needed.
namespace bw::test {

bool writeFile(const QString& path, const QByteArray& bytes);
// An empty file.
bool touch(const QString& path);
QByteArray readBytes(const QString& path);

} // namespace bw::test
