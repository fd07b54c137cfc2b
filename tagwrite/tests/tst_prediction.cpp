/*
 * Runs a real ExifTool, skipping when none is found, to check that RunPrediction's verdict for
 * each file matches what runBatch then does with the same request. Each data row builds sources
 * and existing outputs in a fresh temporary folder, predicts, runs, and compares verdict letters,
 * output paths, refusal reasons and summary counts. A second test stops a run from its result
 * callback and reruns with skipExisting, expecting what was written to be skipped and the rest to
 * be written.
 */
#include "tagwrite/batchreport.h"
#include "tagwrite/batchrun.h"
#include "tagwrite/runprediction.h"
#include "tests/support/files.h"
#include "tests/support/toolfixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace bw;
using namespace bw::test;

// The dry run and the run asked the same request: each file's prediction is
// what the run then does with it, and a rerun after a stop skips what the
// first run wrote.
class TestPrediction : public QObject {
    Q_OBJECT

private slots:
    void init();
    void predictionIsWhatTheRunDoes_data();
    void predictionIsWhatTheRunDoes();
    void stoppedRunResumesBySkipping();

private:
    QString jpeg(const QString& relative);

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_src;
    QString m_out;
};

void TestPrediction::init()
{
    if (exifTool().isEmpty())
        QSKIP("ExifTool is not on the PATH");
    // Each test function gets a new temporary folder, so outputs held by one row never leak into
    // another.
    m_dir = std::make_unique<QTemporaryDir>();
    m_src = m_dir->filePath("src");
    m_out = m_dir->filePath("out");
}

QString TestPrediction::jpeg(const QString& relative)
{
    const QString path = m_src + '/' + relative;
    // Parent folders are created first, so rows may name subfolders such as d1/a.jpg.
    QDir().mkpath(QFileInfo(path).path());
    if (!writeJpeg(path))
        qFatal("could not write %s", qPrintable(path));
    return path;
}

// rows: names under src ("-" before a name: not made; "/" at the end: a
// folder); held: names already in the output folder; kept: with kept folders;
// expect: a letter a file, W written, S skipped, F failed.
void TestPrediction::predictionIsWhatTheRunDoes_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("held");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<QString>("expect");

    QTest::newRow("names differing in case")
        << QStringList{"d1/IMG.jpg", "d2/img.jpg"} << QStringList{} << false << false << "WW";
    QTest::newRow("one name in two kept folders")
        << QStringList{"d1/a.jpg", "d2/a.jpg"} << QStringList{} << true << false << "WW";
    QTest::newRow("one name flat")
        << QStringList{"d1/a.jpg", "d2/a.jpg"} << QStringList{} << false << false << "WF";
    QTest::newRow("missing source and a folder")
        << QStringList{"-gone.jpg", "d1/", "b.jpg"} << QStringList{} << false << false << "FFW";
    QTest::newRow("missing source whose name is taken")
        << QStringList{"-gone.jpg"} << QStringList{"gone.jpg"} << false << false << "F";
    QTest::newRow("held, not skipping")
        << QStringList{"a.jpg", "b.jpg"} << QStringList{"a.jpg"} << false << false << "FW";
    QTest::newRow("held, skipping, listed twice") << QStringList{"d1/a.jpg", "b.jpg", "d2/a.jpg"}
                                                  << QStringList{"a.jpg"} << false << true << "SWS";
    QTest::newRow("written by the run, skipping")
        << QStringList{"d1/a.jpg", "d2/a.jpg"} << QStringList{} << false << true << "WF";
    QTest::newRow("held in a kept folder")
        << QStringList{"d1/a.jpg", "d2/a.jpg"} << QStringList{"d1/a.jpg"} << true << true << "SW";
}

void TestPrediction::predictionIsWhatTheRunDoes()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, held);
    QFETCH(bool, kept);
    QFETCH(bool, skip);
    QFETCH(QString, expect);

    QStringList paths;
    for (const QString& row : rows) {
        // A leading - names a source that is never created, and a trailing / creates a folder
        // whose path is passed without the slash.
        if (row.startsWith('-'))
            paths << m_src + '/' + row.mid(1);
        else if (row.endsWith('/'))
            paths << (QDir().mkpath(m_src + '/' + row), m_src + '/' + row.chopped(1));
        else
            paths << jpeg(row);
    }
    for (const QString& name : held)
        QVERIFY(writeFile(m_out + '/' + name, "from before"));

    // An empty base gives flat output, while src as base keeps folders relative to it, in the
    // prediction and in the run alike.
    const QString base = kept ? m_src : QString();
    RunPrediction prediction(m_out, base, skip);
    QList<FilePrediction> predicted;
    prediction.predict(paths, [&](const FilePrediction& file) { predicted << file; });

    BatchOptions options;
    options.keepFoldersBase = base;
    BatchRequest request{paths, "Title", "x", m_out};
    request.skipExisting = skip;
    const RunRecord run = runBatch(request, options);
    QVERIFY(run.finished);
    QList<FileResult> results = run.results;
    // Results are sorted by index so they line up with the predictions, which the loop compares
    // position by position.
    std::sort(results.begin(), results.end(),
              [](const FileResult& a, const FileResult& b) { return a.index < b.index; });

    QCOMPARE(predicted.size(), rows.size());
    QCOMPARE(results.size(), rows.size());
    QString predictedLetters, ranLetters;
    for (int i = 0; i < rows.size(); ++i) {
        const FilePrediction& file = predicted.at(i);
        const FileResult& result = results.at(i);
        predictedLetters += file.verdict == FilePrediction::Verdict::Writes    ? 'W'
                            : file.verdict == FilePrediction::Verdict::Skipped ? 'S'
                                                                               : 'F';
        // Skipped is checked before written, and a result that is neither counts as failed.
        ranLetters += result.skipped ? 'S' : result.written ? 'W' : 'F';
        QCOMPARE(file.output, result.output);
        // What is refused before ExifTool is asked is said in the same words.
        if (!result.written && !result.skipped && !file.reason.contains("listed before"))
            QCOMPARE(file.reason, result.reason);
    }
    QCOMPARE(predictedLetters, expect);
    QCOMPARE(ranLetters, expect);
    QCOMPARE(prediction.anyFails(), expect.contains('F'));
    QCOMPARE(run.summary.skipped, int(expect.count('S')));
    QCOMPARE(run.summary.failed, int(expect.count('F')));
    // countsLine mentions skipped only when some file was skipped.
    QCOMPARE(countsLine(run.summary).contains("skipped"), expect.contains('S'));
}

void TestPrediction::stoppedRunResumesBySkipping()
{
    QStringList paths;
    for (int i = 0; i < 6; ++i)
        paths << jpeg(QStringLiteral("p%1.jpg").arg(i));
    // The first run stops once two files are written.
    BatchOptions options;
    options.sessions = 1;
    // One session taking one file per command lets the stop land between files, so some files are
    // never started.
    options.filesPerCommand = 1;
    const RunRecord first = runBatch({paths, "Title", "x", m_out}, options, 30000,
                                     [](BatchRun& run, const FileResult& result) {
                                         if (result.written)
                                             run.stop();
                                     });
    QVERIFY(first.summary.stopped);
    QVERIFY(first.summary.notStarted > 0);

    BatchRequest again{paths, "Title", "x", m_out};
    again.skipExisting = true;
    // The rerun uses the default options and differs from the first run only in skipExisting.
    const RunRecord second = runBatch(again);
    // Every file the first run wrote is now held in the output folder and is skipped, the rest are
    // written, and nothing fails.
    QCOMPARE(second.summary.skipped, first.summary.written);
    QCOMPARE(second.summary.written, paths.size() - first.summary.written);
    QCOMPARE(second.summary.failed, 0);
    QVERIFY(!summaryMessage(second.summary).contains("failed"));
    for (const FileResult& result : second.results)
        QVERIFY2(result.skipped ? result.reason.isEmpty() : result.written,
                 qPrintable(result.reason));
}

QTEST_GUILESS_MAIN(TestPrediction)
#include "tst_prediction.moc"
