#pragma once

// What the tests of the ways of filling the list share: files made on disk
// and a main window whose boxes and dialogs answer from a fake.

#include "filelist/filelistmodel.h"
#include "filelist/folderwalk.h"
#include "filelist/listfiller.h"
#include "tests/support/files.h"
#include "tests/support/testwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace bw::test {

inline QStringList fileNames(const QStringList& rows)
{
    QStringList names;
    for (const QString& row : rows)
        names << QFileInfo(row).fileName();
    return names;
}

using Window = TestWindow;

} // namespace bw::test
