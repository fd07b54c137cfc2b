#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

// The files a test must leave as they were: their bytes taken now, compared later.
namespace bw::test {

class Originals {
public:
    // A file; false when it could not be read.
    bool add(const QString& path);
    // Every regular file below the folder, hidden ones included.
    void addFolder(const QString& folder);

    // The first file that changed or went, with what happened; empty when none did.
    QString changed() const;

private:
    QHash<QString, QByteArray> m_files;
};

} // namespace bw::test

// In a test function: fails the test, naming the file, when an original changed.
#define BW_VERIFY_ORIGINALS(originals)                                                         \
    QVERIFY2((originals).changed().isEmpty(), qPrintable((originals).changed()))
