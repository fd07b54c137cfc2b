#include "tests/support/loopbackssh.h"
#include "tests/support/originals.h"
#include "tests/support/toolfixtures.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace bw::test;

static const QString kValue = QStringLiteral("Archive 2013; harbour");
// Folder names long enough that the list fills three of the recipe's blocks.
static const QStringList kFolders = {
    QStringLiteral("2013-11-07 harbour, the old lighthouse and the boats coming in at dusk"),
    QStringLiteral("2013-11-08 the market on the quay, fish, nets and the auction hall"),
    QStringLiteral("2013-11-09 the cliff path to the next village, rain and then sun again")};
constexpr int kPictures = 300;

// The README's recipe for several machines, pasted into a shell as printed,
// its machines played by this one over ssh.
class TestMachines : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void recipeRunsOnEveryMachineAndReruns();
    void withoutEnvPathTheMachinesFindNoProgram();

private:
    struct Result {
        int exitCode = -1;
        QString err;
    };
    Result runRecipe(const QString& recipe) const;
    // Each source of a report with its status; empty when a source is listed twice.
    static QMap<QString, QString> statuses(const QString& report);

    QString m_recipe;
    QStringList m_machines;
    std::unique_ptr<QTemporaryDir> m_sshFolder;
    std::unique_ptr<LoopbackSsh> m_ssh;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_home;
};

void TestMachines::initTestCase()
{
    if (QStandardPaths::findExecutable("parallel").isEmpty())
        QSKIP("GNU parallel is not installed (Debian package parallel)");
    const QString readme =
        QString::fromUtf8(readBytes(qEnvironmentVariable("BRINDLEWICK_SOURCE_DIR") + "/README.md"));
    const QRegularExpression block("```sh\n((?:(?!```).)*--sshlogin (?:(?!```).)*)```",
                                   QRegularExpression::DotMatchesEverythingOption);
    m_recipe = block.match(readme).captured(1);
    QVERIFY2(m_recipe.contains("brindlewick "), qPrintable(readme));
    // The machines as the README names them: the test's ssh knows them by these names.
    m_machines = QRegularExpression("--sshlogin (\\S+)").match(m_recipe).captured(1).split(',');
    QCOMPARE(m_machines.size(), 2);
    m_sshFolder = std::make_unique<QTemporaryDir>();
    m_ssh = std::make_unique<LoopbackSsh>(m_sshFolder->filePath("ssh"), m_machines);
    if (!m_ssh->isReady())
        QSKIP(qPrintable(m_ssh->why()));
}

void TestMachines::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_home = m_dir->filePath("home");
    for (const QString& folder : kFolders)
        QVERIFY(QDir().mkpath(m_home + "/Archive/" + folder));
    for (int i = 0; i < kPictures; ++i) {
        QVERIFY(writeJpeg(QString("%1/Archive/%2/IMG_%3.JPG")
                              .arg(m_home, kFolders[i % kFolders.size()])
                              .arg(i, 4, 10, QChar('0'))));
    }
    QVERIFY(writeFile(m_home + "/.parallel/will-cite", ""));
}

TestMachines::Result TestMachines::runRecipe(const QString& recipe) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", m_home);
    environment.insert("PATH", qEnvironmentVariable("BRINDLEWICK_PROGRAM_DIR") + ':' +
                                   environment.value("PATH"));
    // ssh reads the configuration in the home of the user's account, not in
    // $HOME: parallel hands it the test's, where the machines are this one.
    environment.insert("PARALLEL_SSH", m_ssh->sshCommand());
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_home);
    process.start("bash", {"-e", "-c", recipe});
    process.waitForFinished(240000);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardError())};
}

QMap<QString, QString> TestMachines::statuses(const QString& report)
{
    QMap<QString, QString> status;
    for (const QByteArray& line : readBytes(report).split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject row = QJsonDocument::fromJson(line).object();
        const QString source = row.value("source").toString();
        if (status.contains(source))
            return {};
        status.insert(source, row.value("status").toString());
    }
    return status;
}

void TestMachines::recipeRunsOnEveryMachineAndReruns()
{
    Originals archive;
    archive.addFolder(m_home + "/Archive");
    const Result first = runRecipe(m_recipe);
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    const QString reports = m_home + "/reports";
    const QStringList runs = QDir(reports).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCOMPARE(runs.size(), 1);
    // Every machine had its share of the list.
    const QString firstRun = reports + '/' + runs.first();
    const QStringList parts = QDir(firstRun).entryList(QDir::Files);
    QCOMPARE(parts.size(), m_machines.size());
    for (const QString& part : parts)
        QVERIFY2(readBytes(firstRun + '/' + part).count('\n') > 0, qPrintable(part));
    const QMap<QString, QString> written = statuses(m_home + '/' + runs.first() + ".jsonl");
    QCOMPARE(written.size(), kPictures);
    QCOMPARE(QSet<QString>(written.begin(), written.end()), QSet<QString>{"written"});

    // Every copy, read back, holds the value as typed, with its space and its ";".
    const QString out = m_home + "/out";
    QCOMPARE(folderEntries(out).size(), kPictures);
    const QJsonArray tags =
        QJsonDocument::fromJson(runExifTool({"-j", "-XPTitle", "-ext", "JPG", out})).array();
    QCOMPARE(tags.size(), kPictures);
    for (const QJsonValue& copy : tags)
        QCOMPARE(copy.toObject().value("XPTitle").toString(), kValue);

    // Pasted again, as after a stop: everything is there, so all is skipped,
    // into reports of the rerun's own.
    Originals earlier;
    earlier.addFolder(reports);
    QVERIFY(earlier.add(m_home + '/' + runs.first() + ".jsonl"));
    earlier.addFolder(out);
    const Result rerun = runRecipe(m_recipe);
    QVERIFY2(rerun.exitCode == 0, qPrintable(rerun.err));
    // One last line for each machine's run.
    const QRegularExpression lastLine("^\\d+ written, .*$", QRegularExpression::MultilineOption);
    int lastLines = 0;
    for (const QRegularExpressionMatch& line : lastLine.globalMatch(rerun.err)) {
        QVERIFY2(line.captured().startsWith("0 written, 0 failed, "), qPrintable(rerun.err));
        ++lastLines;
    }
    QCOMPARE(lastLines, m_machines.size());
    BW_VERIFY_ORIGINALS(earlier);
    QStringList rerunsOwn = QDir(reports).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QVERIFY(rerunsOwn.removeOne(runs.first()));
    QCOMPARE(rerunsOwn.size(), 1);
    const QMap<QString, QString> skipped = statuses(m_home + '/' + rerunsOwn.first() + ".jsonl");
    QCOMPARE(skipped.keys(), written.keys());
    QCOMPARE(QSet<QString>(skipped.begin(), skipped.end()), QSet<QString>{"skipped"});
    QCOMPARE(folderEntries(out).size(), kPictures);
    BW_VERIFY_ORIGINALS(archive);
}

void TestMachines::withoutEnvPathTheMachinesFindNoProgram()
{
    // The runs are the machines' own: this test's PATH does not reach them.
    QString recipe = m_recipe;
    QVERIFY(recipe.contains(" --env PATH"));
    recipe.remove(" --env PATH");
    const Result r = runRecipe(recipe);
    QVERIFY2(r.exitCode != 0, qPrintable(r.err));
    QVERIFY2(r.err.contains(QRegularExpression("brindlewick: (command )?not found")),
             qPrintable(r.err));
    QVERIFY(folderEntries(m_home + "/out").isEmpty());
}

QTEST_GUILESS_MAIN(TestMachines)
#include "tst_machines.moc"
