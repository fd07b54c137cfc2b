/*
 * Takes a snapshot of file contents keyed by path, then later compares each file on disk against
 * it.
 */
#include "tests/support/originals.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace bw::test {

namespace {

bool read(const QString& path, QByteArray* bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return true;
}

} // namespace

bool Originals::add(const QString& path)
{
    QByteArray bytes;
    if (!read(path, &bytes))
        return false;
    // Adding a path again replaces its earlier snapshot.
    m_files.insert(path, bytes);
    return true;
}

void Originals::addFolder(const QString& folder)
{
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        add(it.next());
}

QString Originals::changed() const
{
    // QHash order is arbitrary, so when several files changed, which one is named is not fixed.
    for (auto it = m_files.cbegin(); it != m_files.cend(); ++it) {
        QByteArray now;
        if (!read(it.key(), &now))
            return it.key() + QStringLiteral(" is gone");
        if (now != it.value())
            return it.key() + QStringLiteral(" was changed");
    }
    return {};
}

} // namespace bw::test
