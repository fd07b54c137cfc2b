#pragma once

// What the tests of the ways of filling the list share: files made on disk
// and a main window whose boxes and dialogs answer from a fake.

#include "app/form1.h"
#include "filelist/filelistmodel.h"
#include "filelist/listfiller.h"
#include "tests/support/fakedialogs.h"
#include "tests/support/files.h"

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

struct Window {
    FakeDialogs dialogs;
    std::unique_ptr<Form1> form;

    explicit Window(const QString& programFolder = QString())
        : form(std::make_unique<Form1>(Form1::Services{&dialogs, programFolder}))
    {
        form->Form_Load();
    }

    FileListModel& files() const { return *form->files(); }
    QStringList rows() const { return form->files()->paths(); }
    void click(const char* button) const
    {
        form->findChild<QPushButton*>(button)->click();
    }
    // Every walk started has handed over its last rows.
    bool walksDone() const { return form->filler()->pendingWalks() == 0; }
};

} // namespace bw::test
