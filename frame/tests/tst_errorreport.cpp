/*
 * Tests errorReportText and ErrorTrap. Each step runs its function once under a line number, and a
 * failure goes to the callback as one report titled "Application Error" instead of stopping the
 * caller. test() does the same for a yes-or-no check, but answers true when it fails.
 */
#include "frame/errorreport.h"

#include <QTest>

#include <stdexcept>

using namespace bw;

class TestErrorReport : public QObject {
    Q_OBJECT

private slots:
    void messageTextIsExact();
    void failureInLoopReportsEachTimeAndLoopGoesOn();
    void failedDecisionTestTakesTheTrueBranch();
    void stepsBeforeFailureAreNotRepeated();
    void foreignExceptionsAreReportedToo();

private:
    struct Report {
        QString title;
        QString text;
    };
    ErrorTrap trap(const QString& handler, QList<Report>& reports)
    {
        // The callback captures the caller's list by reference, so that list must live as long as
        // the returned trap.
        return ErrorTrap(handler, [&reports](const QString& title, const QString& text) {
            reports << Report{title, text};
        });
    }
};

void TestErrorReport::messageTextIsExact()
{
    QCOMPARE(errorReportText("Path not found", "PushButton3_Click", 134),
             QString("Path not found\r\nin Brindlewick11/7/2013.Form1.PushButton3_Click at line "
                     "134\r\rPlease email screenshot of this message to support@brindlewick.org"));

    QList<Report> reports;
    ErrorTrap clear = trap("PushButton2_Click", reports);
    // step answers false when its function fails.
    QVERIFY(!clear.step(100, [] { throw StepFailure("Permission denied"); }));
    QCOMPARE(reports.size(), 1);
    QCOMPARE(reports[0].title, QString("Application Error"));
    // Splitting on '\r' gives four pieces. The "\r\n" after the description leaves "\n" at the
    // start of the second piece, and the "\r\r" before the request leaves an empty third piece.
    const QStringList lines = reports[0].text.split('\r');
    QCOMPARE(lines.size(), 4); // description, identifier line, the empty line, request
    QCOMPARE(lines[0], QString("Permission denied"));
    QCOMPARE(lines[1], QString("\nin Brindlewick11/7/2013.Form1.PushButton2_Click at line 100"));
    QCOMPARE(lines[2], QString());
    QVERIFY(lines[3].startsWith("Please email screenshot of this message to "));
}

void TestErrorReport::failureInLoopReportsEachTimeAndLoopGoesOn()
{
    QList<Report> reports;
    ErrorTrap t = trap("PushButton4_Click", reports);
    QStringList appended;
    bool resetReached = false;
    const QStringList names{"a.jpg", "bad1", "b.jpg", "bad2", "c.jpg"};
    for (const QString& name : names) {
        // Each failing name is reported and the loop goes on to the next one; the step after the
        // loop still runs.
        t.step(132, [&] {
            if (name.startsWith("bad"))
                throw StepFailure("Cannot append " + name);
            appended << name;
        });
    }
    t.step(136, [&] { resetReached = true; });

    QCOMPARE(appended, QStringList({"a.jpg", "b.jpg", "c.jpg"}));
    QCOMPARE(reports.size(), 2);
    QVERIFY(reports[0].text.startsWith("Cannot append bad1\r\n"));
    QVERIFY(reports[1].text.startsWith("Cannot append bad2\r\n"));
    QVERIFY(reports[1].text.contains("PushButton4_Click at line 132\r\r"));
    QVERIFY(resetReached);
    // failures() counts every failed step, here the two bad names.
    QCOMPARE(t.failures(), 2);
}

void TestErrorReport::failedDecisionTestTakesTheTrueBranch()
{
    QList<Report> reports;
    ErrorTrap t = trap("PushButton6_Click", reports);
    QString branch;
    // A test that fails answers true, so the code under the condition runs, as the branch check
    // below shows.
    if (t.test(102, []() -> bool { throw StepFailure("Type mismatch"); }))
        t.step(104, [&] { branch = "holds"; });
    else
        branch = "fails";
    t.step(106, [&] { branch += "+next"; });

    QCOMPARE(branch, QString("holds+next"));
    QCOMPARE(reports.size(), 1);
    QVERIFY(reports[0].text.contains("at line 102\r\r"));

    // A test that evaluates normally keeps its own answer.
    QVERIFY(!t.test(108, [] { return false; }));
    QCOMPARE(reports.size(), 1);
}

void TestErrorReport::stepsBeforeFailureAreNotRepeated()
{
    QList<Report> reports;
    ErrorTrap t = trap("PushButton5_Click", reports);
    int first = 0, second = 0, third = 0;
    t.step(100, [&] { ++first; });
    t.step(102, [&] {
        ++second;
        throw StepFailure("boom");
    });
    t.step(104, [&] { ++third; });
    // The failing step is not rerun, and the steps around it run once each.
    QCOMPARE(first, 1);
    QCOMPARE(second, 1);
    QCOMPARE(third, 1);
    QCOMPARE(reports.size(), 1);
}

void TestErrorReport::foreignExceptionsAreReportedToo()
{
    QList<Report> reports;
    ErrorTrap t = trap("PushButton1_Click", reports);
    // Exceptions other than StepFailure are caught too: a std::runtime_error gives its what()
    // text, and even a thrown int yields a report with its line.
    t.step(112, [] { throw std::runtime_error("dialog failed"); });
    t.step(114, [] { throw 42; });
    QCOMPARE(reports.size(), 2);
    QVERIFY(reports[0].text.startsWith("dialog failed\r\n"));
    QVERIFY(reports[1].text.contains("at line 114"));
}

QTEST_GUILESS_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
