#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>

namespace bw::test {

// Points the per-user INI store at a fresh temporary folder, so that tests
// never touch the real user's settings. Each instance uses its own folder:
// QSettings keeps what it read per file name for the whole process.
class IsolatedStore {
public:
    IsolatedStore();

    // Where the program's store lies while this lives.
    QString file() const;
    // Replaces the store's file with these bytes.
    void writeFile(const QByteArray& content) const;
    QByteArray readFile() const;
    // The text stored under Brindlewick/<key> as it is on disk now; nothing
    // when the key is not there.
    std::optional<QString> stored(const QString& key) const;

private:
    QTemporaryDir m_dir;
};

// A picture of the given size, saved under the path (the format from its suffix).
bool savePicture(const QString& path, int width, int height);

} // namespace bw::test
