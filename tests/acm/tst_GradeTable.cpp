/*
 * Checks the table that turns per-grade limits and verdicts into a map for the page, keyed by
 * grade number. setLimits() reduces each limit to one figure per quantity and setResults()
 * supplies one verdict per grade; Get() returns a filled map when their counts agree. The updated
 * flag is raised by new contents and lowered by a successful Get(). A chosen main band takes
 * effect at the next setLimits().
 */
#include "AcmLimit.h"
#include "FindPython.h"
#include "GradeTable.h"
#include "LogCapture.h"
#include "NumberLists.h"
#include "OutsideTool.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using GradeLimits = QVector<QVector<QSharedPointer<AcmLimit>>>;

const QVector<double> kGrid{1, 2, 3, 4};

// Four quantities of `grades` grades; grade g's limits are given per band as
// {start, stop, upper} rows, the same for every quantity plus 10 * quantity.
GradeLimits limitsOf(int grades, const QVector<QVector<double>>& bands)
{
    // The outer index is the quantity, in the order directivity, source, reflection, transmission;
    // the inner index is the grade.
    GradeLimits limits(4);
    for (int q = 0; q < 4; ++q) {
        for (int g = 0; g < grades; ++g) {
            QVariantList cells;
            for (const QVector<double>& band : bands) {
                // Gives each quantity and grade its own figure, so a mix-up shows. For a band of
                // -30, source (q = 1) of grade 10 becomes -30 + 10 + 10 = -10, the number the
                // Python check below expects.
                const double upper = band[2] + 10 * q + g;
                if (q < 2)
                    cells << band[0] << band[1] << upper;
                else
                    cells << band[0] << band[1] << -upper << upper;
            }
            // The type must match the cells built above: three per band for the upper-only type 0,
            // four for the two-sided type 2.
            limits[q].append(QSharedPointer<AcmLimit>::create(cells, kGrid, q < 2 ? 0 : 2));
        }
    }
    return limits;
}

} // namespace

class tst_GradeTable : public QObject
{
    Q_OBJECT

private slots:
    void getFailsWithoutMatchingContents()
    {
        GradeTable table;
        LogCapture log;
        QVERIFY(table.Get().isEmpty());
        QCOMPARE(log.messages(QtWarningMsg), QStringList{"GradeTable::Get()::data and result is empty."});

        log.clear();
        // Three grades meet two verdicts. Get() refuses with a different warning than for an empty
        // table, and the updated flag stays raised.
        table.setLimits(limitsOf(3, {{1, 4, -30}}));
        table.setResults({true, false});
        QVERIFY(table.Get().isEmpty());
        QCOMPARE(log.messages(QtWarningMsg), QStringList{"GradeTable::Get()::data and result count is different."});
        QVERIFY(table.updated);
    }

    void contents_data()
    {
        QTest::addColumn<int>("grades");
        QTest::addColumn<QVector<QVector<double>>>("bands");
        QTest::addColumn<int>("mainIndex"); // -1: none chosen
        QTest::addColumn<double>("directivity0");

        using Bands = QVector<QVector<double>>;
        // With no band chosen, the greatest upper limit is used: -25 from the second band, not -30
        // from the first.
        QTest::newRow("two grades, greatest upper limit") << 2 << Bands{{1, 2, -30}, {2, 4, -25}} << -1 << -25.0;
        QTest::newRow("band 0 chosen") << 2 << Bands{{1, 2, -30}, {2, 4, -25}} << 0 << -30.0;
        // Band 5 does not exist in a two-band limit, so the figure falls back to -1.
        QTest::newRow("band beyond the limit") << 2 << Bands{{1, 2, -30}, {2, 4, -25}} << 5 << -1.0;
        // Grid points 1 and 4 lie outside the band 2 to 3 and must not disturb the maximum.
        QTest::newRow("points outside every band") << 12 << Bands{{2, 3, -30}} << -1 << -30.0;
    }

    void contents()
    {
        QFETCH(int, grades);
        QFETCH(QVector<QVector<double>>, bands);
        QFETCH(int, mainIndex);
        QFETCH(double, directivity0);

        GradeTable table;
        table.setLimits(limitsOf(grades, bands));
        if (mainIndex >= 0) {
            table.setMainGradeIndex(mainIndex);
            QVERIFY(table.Get().isEmpty()); // no verdicts yet; the choice waits for setLimits
            table.setLimits(limitsOf(grades, bands));
        }
        QVector<bool> verdicts;
        for (int g = 0; g < grades; ++g)
            verdicts << (g % 2 == 0);
        table.setResults(verdicts);

        const QVariantMap map = table.Get();
        QVERIFY(!table.updated);
        QCOMPARE(map.size(), grades);
        for (int g = 0; g < grades; ++g) {
            const QVariantMap grade = map.value(QString::number(g)).toMap();
            // QMap returns its keys sorted. There is no "judged" entry, since setJudged() was not
            // called.
            QCOMPARE(grade.keys(), QStringList({"directivity", "reflection", "result", "source", "transmission"}));
            QCOMPARE(grade.value("result").toBool(), g % 2 == 0);
        }
        const QVariantMap first = map.value("0").toMap();
        QCOMPARE(first.value("directivity").toDouble(), directivity0);
        // Transmission is quantity 3 and so lies 30 above directivity. The fallback -1 is not
        // derived from the limits, so the offset does not hold there.
        if (directivity0 != -1.0)
            QCOMPARE(first.value("transmission").toDouble(), directivity0 + 30);
        QCOMPARE(table.Get(), map);
    }

    void mainIndexAloneChangesNothing()
    {
        GradeTable table;
        table.setLimits(limitsOf(1, {{1, 2, -30}, {2, 4, -25}}));
        table.setResults({true});
        const QVariantMap before = table.Get();
        // Band 0 would lower directivity from -25 to -30, but without another setLimits() the map
        // and the flag stay as they were.
        table.setMainGradeIndex(0);
        QCOMPARE(table.Get(), before);
        QVERIFY(!table.updated);
    }

    void judgedGradesReachThePage()
    {
        GradeTable table;
        table.setLimits(limitsOf(2, {{1, 4, -30}}));
        table.setResults({false, true});
        // Adds a "judged" entry to each grade, separate from its verdict in "result".
        table.setJudged({false, true});
        const QVariantMap map = table.Get();
        QCOMPARE(map.value("0").toMap().value("judged"), QVariant(false));
        QCOMPARE(map.value("1").toMap().value("judged"), QVariant(true));
    }

    // The page receives the map as JSON: an outside parser reads the same shape.
    void mapReadsAsJson()
    {
        const QString python = findPython();
        if (python.isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("no python3 on this machine");
        GradeTable table;
        // Twelve grades bring in the keys "10" and "11", which sort before "2" as text; the script
        // therefore sorts them as integers.
        table.setLimits(limitsOf(12, {{1, 4, -30}}));
        QVector<bool> verdicts(12, true);
        verdicts[10] = false;
        table.setResults(verdicts);

        QTemporaryDir dir;
        QFile file(dir.filePath("grades.json"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument::fromVariant(table.Get()).toJson());
        // Closing flushes the JSON to disk before the other process opens it.
        file.close();
        QProcess process;
        process.start(python, {"-c", "import json, sys\n"
                                     "t = json.load(open(sys.argv[1]))\n"
                                     "assert sorted(t, key=int) == [str(g) for g in range(12)], t.keys()\n"
                                     "for g in t.values():\n"
                                     "    assert set(g) == {'directivity', 'source', 'reflection', 'transmission', 'result'}\n"
                                     "    assert isinstance(g['result'], bool) and isinstance(g['source'], (int, float))\n"
                                     "assert t['10']['result'] is False and t['10']['source'] == -10.0\n",
                               file.fileName()});
        QVERIFY(process.waitForFinished(60000));
        // A failed assertion ends Python with a nonzero exit code, and its traceback becomes the
        // test message.
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    }
};

QTEST_APPLESS_MAIN(tst_GradeTable)

#include "tst_GradeTable.moc"
