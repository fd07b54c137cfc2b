#include "filelist/listfiller.h"

#include "app/dialogs.h"
#include "app/pathtext.h"
#include "filelist/filelistmodel.h"
#include "filelist/pickfolder.h"

namespace bw {

namespace {

// Folders named in the message itself; the rest are in its details.
constexpr int kFoldersShown = 10;

QString text(const char* latin1)
{
    return QString::fromLatin1(latin1);
}

} // namespace

ListFiller::ListFiller(Context context, QObject* parent)
    : QObject(parent), m_context(std::move(context))
{
}

ListFiller::~ListFiller()
{
    // Cancel them all first, so that no thread waits behind another.
    for (const Walk& walk : m_walks)
        walk.job->cancel();
    for (const Walk& walk : m_walks)
        delete walk.job;
}

void ListFiller::PushButton1_Click()
{
    ErrorTrap trap(QStringLiteral("PushButton1_Click"), m_context.report);
    QStringList chosen;
    trap.step(112, [&] {
        chosen = m_context.dialogs->getOpenFileNames(m_context.owner, text(kOpenFilesCaption),
                                                     text(kOpenFilesFilters));
    });
    if (trap.test(114, [&] { return chosen.isEmpty(); }))
        return;
    // The dialog hands back full paths, so there is nothing to join.
    if (chosen.size() == 1) {
        trap.step(122, [&] { m_context.files->append(chosen.first()); });
        return;
    }
    for (const QString& path : std::as_const(chosen))
        trap.step(140, [&] { m_context.files->append(path); });
}

void ListFiller::PushButton4_Click()
{
    ErrorTrap trap(QStringLiteral("PushButton4_Click"), m_context.report);
    QString extension;
    trap.step(100, [&] {
        extension = m_context.dialogs->getText(m_context.owner, text(kAppTitle),
                                               text(kExtensionPrompt), QStringLiteral("jpg"));
    });
    if (trap.test(102, [&] { return extension.isEmpty(); }))
        return;
    QString folder;
    trap.step(104, [&] {
        folder = PickFolder(*m_context.dialogs, m_context.owner, text(kPickFolderPrompt));
    });
    if (trap.test(106, [&] { return folder.isEmpty(); }))
        return;
    trap.step(112, [&] { busy(true); });

    // "*" typed gives "*.*", which matches every name.
    const WalkOptions options{QStringLiteral("*.") + extension, true};
    const bool started = trap.step(116, [&] {
        enqueue({WalkItem::folder(folder, options)}, [this](const QStringList& unreadable) {
            busy(false); // the pointer back to normal, as step 136 does
            tellUnreadable(unreadable);
        });
    });
    if (!started)
        trap.step(136, [&] { busy(false); });
}

void ListFiller::PushButton5_Click()
{
    ErrorTrap trap(QStringLiteral("PushButton5_Click"), m_context.report);
    const QString samples =
        pathtext::joinRepaired(m_context.programFolder, QStringLiteral("Samples"));
    QStringList names;
    trap.step(100, [&] { names = ListFolderFiles(samples, QStringLiteral("*.*")); });
    qsizetype count = 0;
    trap.step(102, [&] { count = names.size(); });
    trap.step(104, [&] {
        QStringList rows;
        rows.reserve(count);
        for (qsizetype i = 0; i < count; ++i)
            rows.append(pathtext::join(samples, names.at(i)));
        m_context.files->append(rows);
    });
    bool open = false;
    trap.step(106, [&] {
        open =
            m_context.dialogs->askYesNo(m_context.owner, text(kAppTitle), text(kSamplesQuestion));
    });
    if (!open)
        return;
    trap.step(108, [&] {
        const QString folder = pathtext::withTrailingSeparator(samples);
        if (!m_context.dialogs->openFolder(folder)) {
            m_context.dialogs->message(
                m_context.owner, text(kAppTitle),
                QStringLiteral("The folder could not be opened. The sample files are stored "
                               "here:\n") +
                    folder,
                Dialogs::Icon::Information);
        }
    });
}

void ListFiller::busy(bool on)
{
    const auto& change = on ? m_context.beginBusy : m_context.endBusy;
    if (change)
        change();
}

void ListFiller::ListView1_OLEDragDrop(const QStringList& paths)
{
    if (paths.isEmpty())
        return;
    QList<WalkItem> items;
    items.reserve(paths.size());
    for (const QString& path : paths)
        items.append(WalkItem::dropped(path));
    enqueue(std::move(items),
            [this](const QStringList& unreadable) { tellUnreadable(unreadable); });
}

void ListFiller::enqueue(QList<WalkItem> items, Done done)
{
    auto* job = new WalkJob(std::move(items), this);
    connect(job, &WalkJob::rowsReady, m_context.files,
            qOverload<const QStringList&>(&FileListModel::append));
    connect(job, &WalkJob::finished, this, &ListFiller::walkFinished);
    m_walks.push_back({job, std::move(done)});
    if (m_walks.size() == 1)
        job->start();
}

void ListFiller::walkFinished(const QStringList& unreadableFolders)
{
    Walk walk = std::move(m_walks.front());
    m_walks.pop_front();
    // The job is inside its own signal: delete it once that returns.
    walk.job->deleteLater();
    // The next walk runs while this one's message is on screen.
    if (!m_walks.empty())
        m_walks.front().job->start();
    walk.done(unreadableFolders);
    if (m_walks.empty())
        emit idle();
}

void ListFiller::tellUnreadable(const QStringList& folders)
{
    if (folders.isEmpty())
        return;
    QString message = QStringLiteral("These folders could not be read, so their files were not "
                                     "added:\n");
    for (const QString& folder : folders.mid(0, kFoldersShown))
        message += QLatin1Char('\n') + folder;
    if (folders.size() > kFoldersShown)
        message += QStringLiteral("\n... and %1 more (see the details).")
                       .arg(folders.size() - kFoldersShown);
    message += QStringLiteral("\n\nEverything else was added. To add these too, make sure you "
                              "may read them, then add them again.");
    const QString details =
        folders.size() > kFoldersShown ? folders.join(QLatin1Char('\n')) : QString();
    m_context.dialogs->message(m_context.owner, text(kAppTitle), message, Dialogs::Icon::Warning,
                               details);
}

} // namespace bw
