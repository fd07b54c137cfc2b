/*
 * Gives each test a settings store of its own in a temporary folder, and reads that store's file
 * back as bytes or as single values. The constructor redirects the per-user INI path for the whole
 * process, so it has to run before the program opens its settings.
 */
#include "tests/support/isolatedstore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>

namespace bw::test {

IsolatedStore::IsolatedStore()
{
    // Test mode also sends QStandardPaths to test-only locations.
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_dir.path());
}

QString IsolatedStore::file() const
{
    return m_dir.filePath(QStringLiteral("Quorvant.ini"));
}

void IsolatedStore::writeFile(const QByteArray& content) const
{
    QFile out(file());
    if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        out.write(content);
}

QByteArray IsolatedStore::readFile() const
{
    QFile in(file());
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

std::optional<QString> IsolatedStore::stored(const QString& key) const
{
    // A copy under a name of its own: QSettings would otherwise answer from
    // what it already holds for the store's file, not from the disk.
    static int copies = 0;
    // The counter is shared by every instance, so no copy name repeats within the process.
    const QString copy = m_dir.filePath(QStringLiteral("copy%1.ini").arg(++copies));
    // QFile::copy does not overwrite, so a leftover file of that name is removed first.
    QFile::remove(copy);
    if (!QFile::copy(file(), copy))
        return std::nullopt;
    const QSettings reader(copy, QSettings::IniFormat);
    const QVariant value = reader.value(QStringLiteral("Brindlewick/") + key);
    if (!value.isValid())
        return std::nullopt;
    return value.toString();
}

bool savePicture(const QString& path, int width, int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(40, 110, 140));
    return QDir().mkpath(QFileInfo(path).path()) && picture.save(path);
}

} // namespace bw::test
