#include "OutsideTool.h"
#include "VNAPlot.h"
#include "VNATableResult.h"
#include "VNATableResultV2.h"
#include "VNAViewer.h"
#include "VNAViewerV2.h"

#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A viewer that only raises its flag, to watch what the base operations do to it.
class FlagViewer : public VNAViewer
{
public:
    // Sets the inherited flag directly, so a test reaches the changed state without sending any
    // data.
    void raise() { updated = true; }
};

// Adds nothing of its own: in this form the flag is public, and the test sets it from outside.
class FlagViewerV2 : public VNAViewerV2
{
};

// The owner's side of the publishing road: tells every page object of a changed viewer
// and hands the content out on request.
class FakeOwner : public QObject
{
    Q_OBJECT
public:
    // The map borrows the pointer, so the viewer must be alive whenever the owner notifies or
    // fetches. A name added again replaces the earlier viewer.
    void add(const QString& name, VNAViewer* viewer) { viewers.insert(name, viewer); }

    void notifyChanged()
    {
        for (auto it = viewers.cbegin(); it != viewers.cend(); ++it) {
            // The flag is read once per viewer, before its descriptions are walked. A connected
            // slot may fetch during the first signal and so lower the flag; testing it inside the
            // inner loop would then lose the remaining descriptions.
            if (!it.value()->isUpdated())
                continue;
            for (int i = 0; i < it.value()->descriptionCount(); ++i)
                emit signalUpdateModel(it.key(), it.value()->getDescription(i));
        }
    }

    QVariantMap GetNewData(const QString& name)
    {
        // An unknown name gives a null pointer here, which the next line turns into an empty map.
        VNAViewer* viewer = viewers.value(name);
        return viewer ? viewer->Get() : QVariantMap();
    }

signals:
    void signalUpdateModel(const QString& name_qt, const QString& plot_description);

private:
    QMap<QString, VNAViewer*> viewers;
};

} // namespace

class tst_VNAViewer : public QObject
{
    Q_OBJECT

private slots:
    void descriptionsKeepRegistrationOrderWithoutDuplicates()
    {
        DescriptionList list;
        list.addDescription(QStringLiteral("plots.uncorrected.directivity"));
        list.addDescription(QStringLiteral("plots.uncorrected.directivity"));
        list.addDescription(QStringLiteral("plots.uncorrected.source_match"));
        QCOMPARE(list.descriptionCount(), 2);
        QCOMPARE(list.getDescription(0), QStringLiteral("plots.uncorrected.directivity"));
        QCOMPARE(list.getDescription(1), QStringLiteral("plots.uncorrected.source_match"));
        // With two entries the valid indexes are 0 and 1. An index outside them gives an error
        // text holding that index, on the high side as well as the negative one.
        QCOMPARE(list.getDescription(2), QStringLiteral("Error! Description number 2 not found!!!"));
        QCOMPARE(list.getDescription(-1), QStringLiteral("Error! Description number -1 not found!!!"));
        // Descriptions are compared with regard to case.
        QVERIFY(!list.contains(QStringLiteral("PLOTS.uncorrected.directivity")));

        list.clear();
        QCOMPARE(list.descriptionCount(), 0);
        QVERIFY(list.toStringList().isEmpty());
    }

    void baseViewerIgnoresDataAndReportsNoChange()
    {
        FlagViewer viewer;
        QCOMPARE(viewer.descriptionCount(), 0);
        QVERIFY(!viewer.isUpdated());
        QVERIFY(!viewer.isChanged());
        QVERIFY(viewer.Get().isEmpty());
        QVERIFY(!viewer.SetMarker(0, 1, 2));
        QVERIFY(viewer.debugString().empty());

        // The expected message has to be announced before the call that prints it, and Qt Test
        // fails the test if it does not turn up.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^VNAViewer::Set\\(\\): .*\"row\".*QMap")));
        viewer.Set(QStringLiteral("row"), QVariantMap{{QStringLiteral("a"), 1}});
        QTest::ignoreMessage(QtDebugMsg, "VNAViewer: FAIL!!!");
        viewer.setArguments(QVariantMap{{QStringLiteral("string_res"), QStringList{QStringLiteral("x")}}});
        viewer.setFrequency(QVariantList{1, 2});
        viewer.setData(0, QVariantList{1, 2});
        QVERIFY(!viewer.isUpdated());

        // The earlier data calls left the flag down, so it is raised by hand to show that clear()
        // lowers it.
        viewer.raise();
        QVERIFY(viewer.isUpdated());
        QVERIFY(viewer.isChanged());
        viewer.clear();
        QVERIFY(!viewer.isUpdated());
        QVERIFY(!viewer.isChanged());
    }

    void secondFormBaseKeepsItsFlagOnClear()
    {
        FlagViewerV2 viewer;
        QVERIFY(!viewer.updated);
        QVERIFY(viewer.Get().isEmpty());
        viewer.updated = true;
        viewer.clear();
        // Unlike the first form, clear() leaves the flag raised here; code moving between the two
        // forms cannot rely on clear() to reset it.
        QVERIFY(viewer.updated);
        viewer.addDescription(QStringLiteral("table"));
        viewer.addDescription(QStringLiteral("table"));
        QCOMPARE(viewer.descriptionCount(), 1);
        QCOMPARE(viewer.getDescription(0), QStringLiteral("table"));
    }

    // The road a page takes: one notification per page object of a changed viewer, then
    // the page object fetches the content, which lowers the flag.
    void ownerNotifiesEachPageObjectOnceAndFetchClearsTheFlag()
    {
        FakeOwner owner;
        std::unique_ptr<VNAViewer> plot(new VNAPlot);
        std::unique_ptr<VNAViewer> table(new VNATableResult);
        owner.add(QStringLiteral("plot"), plot.get());
        owner.add(QStringLiteral("main_result"), table.get());
        plot->addDescription(QStringLiteral("plots.a"));
        plot->addDescription(QStringLiteral("plots.b"));
        plot->addDescription(QStringLiteral("plots.a"));
        table->addDescription(QStringLiteral("table_result"));

        QList<QPair<QString, QVariantMap>> fetched;
        // Sender and receiver share a thread, so the lambda runs inside the emit. The first fetch
        // therefore lowers the flag while notifyChanged() is still going through the descriptions.
        connect(&owner, &FakeOwner::signalUpdateModel, this,
                [&](const QString& name, const QString& description) {
                    fetched.append({description, owner.GetNewData(name)});
                });

        // Changes the plot but not the table. Three descriptions were added with one repeated, so
        // two signals are expected, for plots.a and plots.b, and none for table_result.
        plot->setFrequency(QVariantList{1, 2, 3});
        owner.notifyChanged();
        QCOMPARE(fetched.size(), 2);
        QCOMPARE(fetched.at(0).first, QStringLiteral("plots.a"));
        QCOMPARE(fetched.at(1).first, QStringLiteral("plots.b"));
        QCOMPARE(fetched.at(0).second.value(QStringLiteral("freq")).toList(), (QVariantList{1, 2, 3}));
        // The second fetch happens after the flag was lowered and still gets the full content:
        // Get() does not depend on the flag.
        QCOMPARE(fetched.at(1).second, plot->Get());
        QVERIFY(!plot->isUpdated());

        fetched.clear();
        owner.notifyChanged();
        QVERIFY(fetched.isEmpty());
        QVERIFY(owner.GetNewData(QStringLiteral("unknown")).isEmpty());
    }

    // The page reads the maps through the script bridge; their JSON form must have the
    // shapes the page scripts expect (checked by a separate reader in Python).
    void publishedMapsKeepTheirShapeAsJson()
    {
        // The search is limited to /usr/bin, so an interpreter found elsewhere through PATH is not
        // used.
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {"/usr/bin"});
        if (python.isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Gives false if the file cannot be opened or nothing is written. The file object closes
        // on return, so the content is on disk before the checker starts.
        auto write = [&dir](const char* name, const QVariantMap& map) {
            QFile file(dir.filePath(QLatin1String(name)));
            return file.open(QIODevice::WriteOnly)
                && file.write(QJsonDocument::fromVariant(map).toJson()) > 0;
        };

        VNAPlot plot;
        plot.addDescription("plots.a");
        plot.addDescription("plots.b");
        // Three points run through the frequencies, the limits and the trace. The middle value 5
        // lies above the upper limit 2, while both values of 1 lie within -2 to 2.
        plot.setFrequency({1, 2, 3});
        plot.setLimit("ref", {0, 0, 0});
        plot.setLimit("hi", {2, 2, 2});
        plot.setLimit("low", {-2, -2, -2});
        plot.setData(0, {1, 5, 1});
        plot.SetMarker(0, 1, 3);
        QVERIFY(write("plot.json", plot.Get()));

        VNATableResult table;
        table.addDescription("table_result");
        table.setArguments({{"string_res", QStringList{"row_0", "row_1"}}});
        table.Set("row_0", {{"ver", true}, {"res", -40.5}, {"freq", 10}, {"port", 1}});
        table.Set("row_1", {{"ver", false}});
        QVERIFY(write("table.json", table.Get()));

        VNATableResultV2 tableV2;
        // Registers two rows and fills just a_0, so the JSON also covers a row that has no result
        // yet.
        tableV2.registerRows({"a_0", "b_0"});
        TableResultV2Row row;
        row.ver = {TableResultV2CellState::VALUE, verdictToString(true)};
        row.res = {TableResultV2CellState::VALUE, -41.25};
        tableV2.Set("a_0", row);
        QVERIFY(write("table_v2.json", tableV2.Get()));

        QProcess checker;
        checker.setProcessChannelMode(QProcess::MergedChannels);
        checker.start(python, {QStringLiteral(TESSARA_TEST_DATA_DIR "/check_viewer_json.py"), dir.path()});
        QVERIFY(checker.waitForFinished(30000));
        // An exit code has meaning only after a normal exit, hence both checks. The merged output
        // becomes the failure text, so the checker's complaints appear in the test log.
        QVERIFY2(checker.exitStatus() == QProcess::NormalExit && checker.exitCode() == 0,
                 checker.readAll().constData());
    }
};

QTEST_GUILESS_MAIN(tst_VNAViewer)
#include "tst_VNAViewer.moc"
