/*
 * Tests how the program compares report versions and analyzers, opens saved reports and uploads
 * them to the report database. The tests that drive the core start it on a temporary bench with a
 * chosen analyzer, run one operation and then compare what the engine recorded, which boxes were
 * shown, what was logged and which bytes are on disk. Modal windows block the call under test, so
 * a timer-driven responder must exist before that call starts. Recorded engine calls are cleared
 * at the end of the setup, so the expected lists hold just what the operation itself caused.
 */
#include "CoreTestBench.h"

#include "ExitRecorder.h"
#include "FakeQueryService.h"
#include "FindPython.h"
#include "NotReportFiles.h"
#include "LogCapture.h"
#include "LoopbackCertificates.h"
#include "OutsideTool.h"
#include "VNAMessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDomDocument>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

#include <functional>

namespace {

const QString fileVersion = QStringLiteral("1.0.0.10");

// A file that cannot be opened reads as an empty array, the same as an empty file, so callers can
// poll for a file that does not exist yet.
QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A report as the engine saves it, made on analyzer ZN1103 with software version 22.0.
void writeReport(const QString& path, const QString& serial, const QString& version, bool beta)
{
    // The word serves twice, as the opening and the closing tag, so the element's name and not its
    // content tells a beta from a release.
    const QString build = beta ? QStringLiteral("beta") : QStringLiteral("release");
    // The three-value form of arg() fills all places in one pass, so both %2 places get the same
    // word and a percent sign in a value is not expanded again. A failing QVERIFY leaves just this
    // helper; the calling test is marked as failed but runs on.
    QVERIFY(CoreTestBench::writeFile(
        path, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report><main>"
                             "<info><num_cert/><tessara_version>%1</tessara_version><%2>r77</%2></info>"
                             "<device_info><device>ZN1103</device><serial_number>%3</serial_number>"
                             "<com_name>NetScope2</com_name><com_version>22.0</com_version></device_info>"
                             "</main><item name_template=\"Main Table\" version_template=\"1.0\" idd=\"MainTable\"/>"
                             "</report>\n")
                  .arg(version, build, serial)));
}

// Answers the modal windows that open while a call runs: every message box is copied (Ctrl+C
// puts its title, text and buttons on the clipboard) and then answered with `button`; a file
// dialog is handed to `fileDialog`. Boxes that nobody expected are answered too, so a test never
// hangs on one, and are kept for the test to see.
class ModalResponder : public QObject
{
public:
    // The responder has to be alive before the call that opens a window, because that call does
    // not return until the window is closed. With no `fileDialog` handler a file dialog is simply
    // rejected.
    explicit ModalResponder(QDialogButtonBox::StandardButton button,
                            std::function<void(QFileDialog*)> fileDialog = nullptr)
        : m_button(button)
        , m_fileDialog(std::move(fileDialog))
    {
        // A modal window runs its own event loop, and the timer keeps firing inside it; that is
        // how answer() gets to run while the tested call is still blocked.
        connect(&m_timer, &QTimer::timeout, this, &ModalResponder::answer);
        m_timer.start(10);
    }

    // One entry for each answered box, in the order they appeared, in the text form that box()
    // builds.
    QStringList boxes;
    // Counted apart from the boxes, so a test can tell that the dialog opened exactly once even
    // when it was cancelled.
    int fileDialogs = 0;

private:
    // Looks at the topmost modal window on each tick and does nothing when there is none. Two
    // windows in a row are handled on separate ticks, each with the same button.
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<VNAMessageBox*>(modal)) {
            // Emptied first, so that a copy that did not work shows up as an empty entry and not
            // as the text of the previous box.
            QApplication::clipboard()->clear();
            QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
            // The text has to be taken before the button is clicked, since the click closes the
            // box.
            boxes << QApplication::clipboard()->text();
            // The result is null when the box does not offer `m_button`, for example Cancel on a
            // box with just OK; the box is then closed with result 0 so that the tested call can
            // return.
            QAbstractButton* button = box->findChild<QDialogButtonBox*>()->button(m_button);
            if (button)
                button->click();
            else
                box->done(0);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            ++fileDialogs;
            if (m_fileDialog)
                m_fileDialog(dialog);
            // The handler may have accepted the dialog already, which hides it. One that is still
            // open is rejected here, which is also how a test plays the operator who cancels.
            if (dialog->isVisible())
                dialog->reject();
        }
    }

    QDialogButtonBox::StandardButton m_button;
    std::function<void(QFileDialog*)> m_fileDialog;
    QTimer m_timer;
};

// Builds the clipboard text expected from a message box, to compare with ModalResponder::boxes.
// The title is part of it, so a box with another title than Information fails the comparison.
// Several buttons are given in one string, as in "OK,Cancel".
QString box(const QString& text, const QString& buttons = QStringLiteral("OK"))
{
    return QStringLiteral("Title:Information\nText:%1\nButton(s):%2").arg(text, buttons);
}

} // namespace

// Qt Test calls the private slots by name: a slot ending in _data supplies the rows for the slot
// without that ending, and init() and cleanup() run around each row. The _data slots run before
// init(), so they cannot use `bench` or `report`.
class tst_TessaraCoreReports : public QObject
{
    Q_OBJECT

private:
    // Owned for the length of one row; the core and the engine that the tests reach through raw
    // pointers must not be used after cleanup().
    std::unique_ptr<CoreTestBench> bench;
    QString report; // the saved report each test opens

    // The core started with the analyzer the engine holds: `device` empty means none connected.
    TessaraCore* startWithAnalyzer(const QString& device, const QString& serial, bool ready)
    {
        TessaraCore* core = bench->start();
        core->setFileVersion(fileVersion);
        VNADeviceInfo analyzer;
        // An absent analyzer is described by kind -1 together with an empty model, name and
        // software version; a present one has kind 0.
        analyzer.kind = device.isEmpty() ? -1 : 0;
        analyzer.model = device;
        analyzer.deviceName = device;
        analyzer.serialNumber = serial;
        // Differs on purpose from the 22.0 that writeReport() stores, so openReport() can tell
        // which of the two software versions ends up in the engine.
        analyzer.softwareVersion = device.isEmpty() ? QString() : QStringLiteral("23.1.0");
        bench->engine()->updateDeviceInfo(analyzer);
        bench->engine()->slotSetDeviceReady(ready);
        // Lets the recorded LoadTemplate call report success, so that opening can run through to
        // its end.
        bench->engine()->setScriptedResult("LoadTemplate", true);
        // Has to come last: the calls made by the setup would otherwise stand in front of those
        // the tests expect. A test that changes the engine after this has to clear the list again.
        bench->engine()->clearRecordedCalls();
        return core;
    }

    // The calls of a successful opening, in their order: the path first, then the configuration,
    // then the template. The device is the report's ZN1103 even when a TA200 is connected; `kind`
    // is 1 to continue the report and 2 to read it.
    QStringList openedCalls(int kind) const
    {
        return {"setFullReportPath(" + report + ")", QString("LoadConfig(ZN1103, %1)").arg(kind), "LoadTemplate"};
    }

private slots:
    void init()
    {
        bench = std::make_unique<CoreTestBench>();
        QVERIFY(bench->isValid());
        // Just the folder is created here. The file itself is missing until a test writes it, so
        // each test decides its content.
        report = bench->home() + "/Documents/Tessara/reports/ZN1103_21000001_(01_02_2026).orf";
        QVERIFY(QDir().mkpath(QFileInfo(report).absolutePath()));
    }

    // Runs after a failed row too, so no core or engine is carried over into the next row.
    void cleanup()
    {
        bench.reset();
    }

    void versionCompare_data()
    {
        QTest::addColumn<QString>("reportVersion");
        QTest::addColumn<QString>("appVersion");
        QTest::addColumn<bool>("beta");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("critical");
        // A release is refused with -5 just when it is later than the program; here 11 is greater
        // than 10 in the last part.
        QTest::newRow("later release") << "1.0.0.11" << "1.0.0.10" << false << -5 << "";
        // For a beta any difference counts, in either direction, and gives -6; the earlier beta
        // below gets the same code.
        QTest::newRow("later beta") << "1.0.0.11" << "1.0.0.10" << true << -6 << "";
        QTest::newRow("earlier release") << "1.0.0.9" << "1.0.1.0" << false << 0 << "";
        QTest::newRow("earlier beta") << "1.0.0.9" << "1.0.1.0" << true << -6 << "";
        QTest::newRow("same release") << "2.2.391.2179" << "2.2.391.2179" << false << 0 << "";
        QTest::newRow("same beta") << "1.0.0.10" << "1.0.0.10" << true << 0 << "";
        // Compared as text, "9" would come after "10" and the report would be refused with -5; as
        // numbers 9 is less than 10 and the result is 0.
        QTest::newRow("numbers, not text") << "1.0.0.9" << "1.0.0.10" << false << 0 << "";
        // The outer blanks and the empty part between the two dots are dropped, which leaves 1, 0,
        // 0 and 10, equal to the program's version.
        QTest::newRow("blanks and empty parts") << " 1..0.0.10 " << "1.0.0.10" << false << 0 << "";
        // A version without exactly four parts gives -5 and a critical line. The next row shows
        // that this holds for the program's version too, and that a malformed version gives -5 and
        // not -6 even for a beta.
        QTest::newRow("three parts") << "1.0.0" << "1.0.0.10" << false << -5
                                     << "versionCompare: Count of version parameters error!";
        QTest::newRow("program with five parts") << "1.0.0.10" << "1.0.0.10.1" << true << -5
                                                 << "versionCompare: Count of version parameters error!";
        // The critical line names the two parts at the position that failed, here the second one:
        // x from the report and 0 from the program.
        QTest::newRow("not a number") << "1.x.0.1" << "1.0.0.10" << false << -5
                                      << "versionCompare: Error converting version number. Received x and 0";
    }

    void versionCompare()
    {
        QFETCH(QString, reportVersion);
        QFETCH(QString, appVersion);
        QFETCH(bool, beta);
        QFETCH(int, code);
        QFETCH(QString, critical);
        LogCapture log;
        // The leading :: is needed because this slot has the same name as the function under test
        // and would hide it.
        QCOMPARE(::versionCompare(reportVersion, appVersion, beta), code);
        // Compares the whole list, so an unexpected critical line fails a row that expects none.
        QCOMPARE(log.messages(QtCriticalMsg), critical.isEmpty() ? QStringList() : QStringList{critical});
    }

    // Release reports open in the same or a later program: the four numbers compare as a tuple.
    void versionCompareAgreesWithPython()
    {
        const QString python = findPython();
        if (python.isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed");
        // The constant seed gives the same 400 pairs on each run, so a failure can be repeated.
        QRandomGenerator random(2026);
        QStringList lines;
        QVector<int> codes;
        // About two parts in three are 0 or 1, so that two versions often agree in their first
        // parts and the later parts decide. The others go up to 2999, which brings in numbers of
        // different length, where comparing text and comparing numbers disagree.
        auto version = [&random] {
            QStringList parts;
            for (int i = 0; i < 4; ++i)
                parts << QString::number(random.bounded(3) == 0 ? random.bounded(3000) : random.bounded(2));
            return parts.join('.');
        };
        // Keeps whatever versionCompare logs for 400 pairs out of the test output. The handler is
        // process-wide, so the previous one is put back right after the loop.
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        for (int i = 0; i < 400; ++i) {
            const QString r = version();
            // Random versions are seldom equal, so one pair in ten is made equal. With betas on
            // multiples of 3, the pairs at 0, 30, 60 and so on are equal betas, which must give 0.
            const QString a = i % 10 == 0 ? r : version();
            const bool beta = i % 3 == 0;
            lines << QString("%1 %2 %3").arg(r, a).arg(beta ? 1 : 0);
            codes << ::versionCompare(r, a, beta);
        }
        qInstallMessageHandler(previous);

        // Python compares tuples of integers part by part from the left, the same order the
        // function has to follow, and so gives an independent answer for each input line.
        QProcess process;
        process.start(python, {"-c", "import sys\n"
                                     "for line in sys.stdin:\n"
                                     "    r, a, beta = line.split()\n"
                                     "    r = tuple(int(x) for x in r.split('.'))\n"
                                     "    a = tuple(int(x) for x in a.split('.'))\n"
                                     "    if beta == '1':\n"
                                     "        print(0 if r == a else -6)\n"
                                     "    else:\n"
                                     "        print(-5 if r > a else 0)\n"});
        QVERIFY(process.waitForStarted());
        process.write((lines.join('\n') + '\n').toUtf8());
        // The script reads until its input ends. Without closing the channel it would go on
        // waiting and waitForFinished() would time out.
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished());
        const QStringList expected = QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        // Also guards the loop below, which indexes both lists with the same number.
        QCOMPARE(expected.size(), codes.size());
        for (int i = 0; i < codes.size(); ++i)
            QVERIFY2(expected.at(i).toInt() == codes.at(i), qPrintable(lines.at(i)));
    }

    // Checked in the order: analyzer present, serial number, device name, version.
    void compareWithConnectedAnalyzer_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("reportVersion");
        QTest::addColumn<bool>("beta");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("verdict");
        QTest::newRow("no analyzer") << "" << "1" << "9.9.9.9" << false << -7 << "9.9.9.9 release"
                                     << "compareCurrentDeviceWithOpened: no device connected";
        QTest::newRow("same analyzer") << "ZN1103" << "21000001" << "1.0.0.9" << false << 0 << "1.0.0.9 release"
                                       << "compareCurrentDeviceWithOpened: no error";
        // Serial number, device and version are all wrong here, and just the first of them is
        // reported, with both numbers in the message.
        QTest::newRow("serial number and device differ")
            << "TA200" << "1" << "9.9.9.9" << false << -3 << "9.9.9.9 release"
            << "compareCurrentDeviceWithOpened: bad serial number:\n\tcurrent dev: 1\n\topened  dev: 21000001";
        // The two numbers differ by a final A, which is enough for -3: a partial match does not
        // count.
        QTest::newRow("serial number in other case")
            << "ZN1103" << "21000001A" << "1.0.0.9" << false << -3 << "1.0.0.9 release"
            << "compareCurrentDeviceWithOpened: bad serial number:\n\tcurrent dev: 21000001A\n\topened  dev: 21000001";
        // The serial number matches, so the device name is reached. The beta's version is wrong
        // too, but -4 comes before it.
        QTest::newRow("device differs") << "TA200" << "21000001" << "9.9.9.9" << true << -4 << "9.9.9.9 beta"
                                        << "compareCurrentDeviceWithOpened: bad device";
        QTest::newRow("later release") << "ZN1103" << "21000001" << "1.0.0.11" << false << -5 << "1.0.0.11 release"
                                       << "compareCurrentDeviceWithOpened: version error";
        // The version code is passed on as versionCompare gives it: -6 for this beta and -5 for
        // the later release above, both with the same message.
        QTest::newRow("beta of another version") << "ZN1103" << "21000001" << "1.0.0.9" << true << -6
                                                 << "1.0.0.9 beta" << "compareCurrentDeviceWithOpened: version error";
    }

    void compareWithConnectedAnalyzer()
    {
        QFETCH(QString, device);
        QFETCH(QString, serial);
        QFETCH(QString, reportVersion);
        QFETCH(bool, beta);
        QFETCH(int, code);
        QFETCH(QString, message);
        QFETCH(QString, verdict);
        VNADeviceInfo current;
        current.deviceName = device;
        current.serialNumber = serial;
        VNADeviceInfo opened;
        opened.deviceName = "ZN1103";
        opened.serialNumber = "21000001";
        opened.version = reportVersion;
        opened.fBeta = beta;
        opened.revision = "r77";

        LogCapture log;
        // The code and the message are compared as one pair, so a right code with the message of
        // another case still fails.
        QCOMPARE(compareCurrentDeviceWithOpened(current, fileVersion, opened), qMakePair(code, message));
        const QStringList debug = log.messages(QtDebugMsg);
        // The verdict is a debug line of its own, and contains() on a list asks for a whole equal
        // entry, not for a part of a longer line.
        QVERIFY2(debug.contains(verdict), qPrintable(debug.join("\n")));
        // As many blanks as the prefix has characters, so that the following lines of the record
        // start in the column of serial_number.
        const QString indent(QString("compareCurrentDeviceWithOpened: openedDevice: ").size(), ' ');
        QVERIFY(debug.contains("compareCurrentDeviceWithOpened: openedDevice: serial_number: 21000001\n" + indent
                               + "device:        ZN1103\n" + indent + "svn_version:   r77\n" + indent
                               + "version:       " + reportVersion + "\n" + indent + "fBeta:         "
                               + (beta ? "true" : "false")));
    }

    // `kind`: how the report is loaded (1 continued, 2 read-only), -1 not at all.
    void openReport_data()
    {
        QTest::addColumn<QString>("analyzer");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("ready");
        QTest::addColumn<QString>("reportVersion");
        QTest::addColumn<bool>("beta");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<int>("kind");

        const QString serialQuestion = box("Device serial number does not match the one stored in the report.<br>"
                                           "Do you want to open the report in read-only mode?",
                                           "OK,Cancel");
        const QString deviceQuestion = box("Device type does not match the one stored in the report.<br>"
                                           "Do you want to open the report in read-only mode?",
                                           "OK,Cancel");
        const int ok = QDialogButtonBox::Ok;
        const int cancel = QDialogButtonBox::Cancel;
        const QStringList none;

        QTest::newRow("own analyzer") << "ZN1103" << "21000001" << true << "1.0.0.9" << false << 0 << ok << none << 1;
        QTest::newRow("beta in its own version") << "ZN1103" << "21000001" << true << "1.0.0.10" << true << 0 << ok
                                                 << none << 1;
        // The comparison itself succeeds, hence code 0 with the plain verdict as its message, but
        // an analyzer that is not ready keeps the report from being loaded.
        QTest::newRow("own analyzer not ready")
            << "ZN1103" << "21000001" << false << "1.0.0.9" << false << 0 << ok
            << QStringList{box("Error code: 0, Error msg: 1.0.0.9 release")} << -1;
        // Without an analyzer there is nothing to continue with, so the report opens read-only and
        // the operator is not asked.
        QTest::newRow("no analyzer") << "" << "" << false << "1.0.0.9" << false << 0 << ok << none << 2;
        QTest::newRow("other serial number, OK") << "ZN1103" << "1" << true << "1.0.0.9" << false << 0 << ok
                                                 << QStringList{serialQuestion} << 2;
        QTest::newRow("other serial number, Cancel") << "ZN1103" << "1" << true << "1.0.0.9" << false << 0 << cancel
                                                     << QStringList{serialQuestion} << -1;
        QTest::newRow("other device, OK") << "TA200" << "21000001" << true << "1.0.0.9" << false << 0 << ok
                                          << QStringList{deviceQuestion} << 2;
        QTest::newRow("other device, Cancel") << "TA200" << "21000001" << true << "1.0.0.9" << false << 0 << cancel
                                              << QStringList{deviceQuestion} << -1;
        // A single action opens a mismatched report read-only without a question. The answer is
        // Cancel so that a box shown by mistake would be declined and the row would fail on the
        // missing calls as well as on the box.
        QTest::newRow("other serial number, single action") << "ZN1103" << "1" << true << "1.0.0.9" << false << 1
                                                            << cancel << none << 2;
        QTest::newRow("other device, single action") << "TA200" << "21000001" << true << "1.0.0.9" << false << 1
                                                     << cancel << none << 2;
        QTest::newRow("later release")
            << "ZN1103" << "21000001" << true << "1.0.0.11" << false << 0 << ok
            << QStringList{box("File was created by a later version of Tessara, the opening is not possible.<br>"
                               "Please, update Tessara to version 1.0.0.11 release.")}
            << -1;
        // "1.0" has two parts, which versionCompare answers with -5, so the operator sees the same
        // message as for a later version, with the text of the version as it stands in the file.
        QTest::newRow("malformed version")
            << "ZN1103" << "21000001" << true << "1.0" << false << 0 << ok
            << QStringList{box("File was created by a later version of Tessara, the opening is not possible.<br>"
                               "Please, update Tessara to version 1.0 release.")}
            << -1;
        QTest::newRow("beta of another version")
            << "ZN1103" << "21000001" << true << "1.0.0.9" << true << 0 << ok
            << QStringList{box("File was created by version [1.0.0.9 beta] of Tessara, the opening is not possible.")}
            << -1;
    }

    void openReport()
    {
        QFETCH(QString, analyzer);
        QFETCH(QString, serial);
        QFETCH(bool, ready);
        QFETCH(QString, reportVersion);
        QFETCH(bool, beta);
        QFETCH(int, mode);
        QFETCH(int, answer);
        QFETCH(QStringList, boxes);
        QFETCH(int, kind);
        TessaraCore* core = startWithAnalyzer(analyzer, serial, ready);
        core->setApplicationMode(TessaraCore::ApplicationMode(mode));
        writeReport(report, "21000001", reportVersion, beta);
        // Kept to show at the end that opening leaves the file as it was, whether the report was
        // loaded or refused.
        const QByteArray bytes = readBytes(report);
        // Has to be read before the opening, which replaces the engine's record with that of the
        // report.
        const VNADeviceInfo connected = bench->engine()->GetDeviceInfo();
        QSignalSpy loaded(core, &TessaraCore::signalHideStartscreen);

        ModalResponder responder{QDialogButtonBox::StandardButton(answer)};
        core->openReport(report);
        // Checked in both cases: a row without expected boxes also proves that the operator was
        // not disturbed.
        QCOMPARE(responder.boxes, boxes);

        if (kind < 0) {
            // An empty list means that not even the report path was handed to the engine, so a
            // refusal leaves its state alone.
            QCOMPARE(bench->engine()->recordedCalls(), QStringList());
            QCOMPARE(bench->engine()->getConfigReport()->getFullPath(), QString());
            QCOMPARE(loaded.count(), 0);
        } else {
            QCOMPARE(bench->engine()->recordedCalls(), openedCalls(kind));
            QCOMPARE(bench->engine()->getConfigReport()->getFullPath(), report);
            QCOMPARE(loaded.count(), 1);
            // The record handed over is the report's, with the running analyzer software.
            const VNADeviceInfo stored = bench->engine()->GetDeviceInfo();
            QVERIFY(stored.fOpenReport);
            // All reports here carry 21000001, so in the rows with another connected analyzer this
            // shows that the report's number has replaced the analyzer's.
            QCOMPARE(stored.serialNumber, QString("21000001"));
            QCOMPARE(stored.version, reportVersion);
            // With an analyzer this is 23.1.0 and not the 22.0 from the file; without one it is
            // empty.
            QCOMPARE(stored.softwareVersion, connected.softwareVersion);
        }
        QCOMPARE(readBytes(report), bytes);
    }

    // A report names no folders; its pages resolve their scripts against the device folder of
    // its analyzer model, which the model's description gives.
    void reopenedReportTakesTheFolderOfItsModel()
    {
        bench->writeDevice("ZN1103");
        // Started without an analyzer, so the folders checked below cannot come from a connected
        // one.
        TessaraCore* core = startWithAnalyzer("", "", false);
        writeReport(report, "21000001", "1.0.0.9", false);
        ModalResponder responder{QDialogButtonBox::Ok};
        core->openReport(report);
        QCOMPARE(bench->engine()->recordedCalls(), openedCalls(2));
        const VNADeviceInfo stored = bench->engine()->GetDeviceInfo();
        // The two fields differ in form: dataFolder ends with a slash and deviceFolder does not.
        // The path context has to equal the one with the slash.
        QCOMPARE(stored.dataFolder, bench->devicesFolder() + "/01_ZN1103/");
        QCOMPARE(stored.deviceFolder, bench->devicesFolder() + "/01_ZN1103");
        QCOMPARE(bench->engine()->GetPathContext(), stored.dataFolder);
    }

    // A refused report keeps the engine's report path: the next new report is saved into a
    // file of its own and the refused one is never written.
    void refusedReportIsNeverWritten()
    {
        TessaraCore* core = startWithAnalyzer("ZN1103", "21000001", true);
        writeReport(report, "21000001", "1.0.0.11", false);
        const QByteArray bytes = readBytes(report);
        {
            // The block ends the responder's life with the refusal, so it does not answer windows
            // that might open in the second half of the test.
            ModalResponder responder{QDialogButtonBox::Ok};
            core->openReport(report);
            QCOMPARE(responder.boxes.size(), 1);
        }

        VNADeviceInfo analyzer = bench->engine()->GetDeviceInfo();
        // The refused file exists under the name for this analyzer, so the name for the new report
        // has to avoid it.
        const QString newReport = core->getUniqueReportFileInfo(analyzer).filePath();
        QVERIFY(newReport != report);
        bench->engine()->setFullReportPath(newReport);
        QDomDocument document;
        // The refused file has an empty num_cert, so the 7 marks the new document and cannot be
        // mistaken for old content.
        document.setContent(QStringLiteral("<report><main><info><num_cert>7</num_cert></info></main></report>"));
        bench->engine()->getConfigReport()->setDocument(document);
        bench->engine()->getConfigReport()->save();
        // Polls until the content appears, so the test does not depend on the file being complete
        // when save() returns. Until then readBytes() gives an empty or partial array and the
        // condition stays false.
        QTRY_VERIFY(readBytes(newReport).contains("<num_cert>7</num_cert>"));
        QCOMPARE(readBytes(report), bytes);
    }

    // Files that are no report are refused with the reason, which names the file. The start
    // screen stays in interactive mode; a single action has no window left and ends the program
    // with an error code once the operator has closed the message.
    void unreadableReport_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("mode");

        // Each sample gives two rows, because the refusal is the same but what happens to the
        // program afterwards depends on the mode.
        for (const NotReportFile& file : notReportFiles()) {
            QTest::addRow("%s, interactive", file.name) << file.content << int(TessaraCore::ModeInteractive);
            QTest::addRow("%s, single action", file.name) << file.content << int(TessaraCore::ModeSingleAction);
        }
    }

    void unreadableReport()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, mode);
        TessaraCore* core = startWithAnalyzer("ZN1103", "21000001", true);
        core->setApplicationMode(TessaraCore::ApplicationMode(mode));
        QFile file(report);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        // Closing writes out what is still buffered; the file is read by name just below.
        file.close();
        QString reason;
        // Reading the file directly supplies the reason that the message box has to repeat, so the
        // expected text follows the reader and is not written out for each sample.
        QCOMPARE(VNADeviceInfo().initFromFile(report, &reason), -2);
        QVERIFY2(reason.contains(report), qPrintable(reason));

        ExitRecorder exits;
        ModalResponder responder{QDialogButtonBox::Ok};
        core->openReport(report);
        // Exactly one box, even though the analyzer matches: the content is refused before any
        // question about the device could arise.
        QCOMPARE(responder.boxes, QStringList{box("Incorrect file format. The error is: " + reason)});
        QCOMPARE(bench->engine()->recordedCalls(), QStringList());
        // The list is compared as a whole, so a single action must ask for the exit once, and
        // interactive mode must not ask for it at all.
        QCOMPARE(exits.codes, mode == TessaraCore::ModeSingleAction ? QList<int>{TessaraCore::RefusedReportExitCode}
                                                                     : QList<int>());
        QCOMPARE(readBytes(report), content);
    }

    // A path that is no report file (gone, or a folder named like a report) is refused with its
    // message and the critical line: the start screen stays in interactive mode, a single action
    // ends with an error code once the operator has read why.
    void badFileName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");

        // Paths are relative to the bench's home folder, which does not exist yet while the rows
        // are built; badFileName() puts it in front.
        const QString missing = "/Documents/Tessara/reports/missing.orf";
        const QString folder = "/Documents/Tessara/reports/folder.orf";
        const QString notFound = "File not found.";
        const QString aFolder = "Incorrect file format. The error is: '%1' is a folder, not a report file.";
        for (int mode : {int(TessaraCore::ModeInteractive), int(TessaraCore::ModeSingleAction)}) {
            const char* name = mode == TessaraCore::ModeInteractive ? "interactive" : "single action";
            QTest::addRow("missing file, %s", name) << missing << mode << notFound;
            QTest::addRow("folder named like a report, %s", name) << folder << mode << aFolder;
        }
    }

    void badFileName()
    {
        QFETCH(QString, path);
        QFETCH(int, mode);
        QFETCH(QString, message);
        path.prepend(bench->home());
        // Creates a folder with the name of a report file; the missing path is left uncreated,
        // which is its whole point.
        if (path.endsWith("folder.orf"))
            QVERIFY(QDir().mkpath(path));
        TessaraCore* core = startWithAnalyzer("ZN1103", "21000001", true);
        core->setApplicationMode(TessaraCore::ApplicationMode(mode));

        LogCapture log;
        ExitRecorder exits;
        ModalResponder responder{QDialogButtonBox::Ok};
        core->openReport(path);
        // One critical line with the full path is expected for both kinds of bad path, although
        // the boxes differ.
        QCOMPARE(log.messages(QtCriticalMsg), QStringList{"TessaraCore::openReport: Received bad filename: " + path});
        // The folder message has a place for the path; "File not found." has none, and arg() then
        // returns it unchanged.
        QCOMPARE(responder.boxes, QStringList{box(message.arg(path))});
        QCOMPARE(bench->engine()->recordedCalls(), QStringList());
        QCOMPARE(exits.codes, mode == TessaraCore::ModeSingleAction ? QList<int>{TessaraCore::RefusedReportExitCode}
                                                                     : QList<int>());
    }

    // Without a path the operator picks the report in the reports folder of the documents.
    void reportChosenInTheFileDialog_data()
    {
        QTest::addColumn<bool>("choose");
        QTest::newRow("cancelled") << false;
        QTest::newRow("report chosen") << true;
    }

    void reportChosenInTheFileDialog()
    {
        QFETCH(bool, choose);
        TessaraCore* core = startWithAnalyzer("ZN1103", "21000001", true);
        writeReport(report, "21000001", "1.0.0.9", false);

        QString title;
        QString folder;
        QStringList filters;
        // The handler runs while the dialog is open, so title, folder and filters are read before
        // it closes. The references stay valid because openReport() returns before these variables
        // go out of scope.
        ModalResponder responder{QDialogButtonBox::Ok, [&](QFileDialog* dialog) {
                                     title = dialog->windowTitle();
                                     folder = dialog->directory().absolutePath();
                                     filters = dialog->nameFilters();
                                     if (choose) {
                                         dialog->selectFile(report);
                                         // selectFile leaves the name field alone while it has
                                         // the focus, which depends on when the window got it.
                                         if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
                                             name->setText(report);
                                         // QFileDialog redeclares accept() as protected, so it is
                                         // called through QDialog, where it is public. The call is
                                         // virtual and still runs the file dialog's own checks of
                                         // the chosen name.
                                         static_cast<QDialog*>(dialog)->accept();
                                     }
                                 }};
        core->openReport();
        QCOMPARE(responder.fileDialogs, 1);
        QCOMPARE(title, QString("Select report"));
        QCOMPARE(folder, QFileInfo(report).absolutePath());
        QCOMPARE(filters, QStringList{"Ostrand Report File(*.orf)"});
        QCOMPARE(responder.boxes, QStringList());
        // A chosen report takes the same path as one given by name: it matches the analyzer, so it
        // is continued with kind 1. A cancelled dialog leaves the engine untouched and shows no
        // message.
        QCOMPARE(bench->engine()->recordedCalls(), choose ? openedCalls(1) : QStringList());
    }

    // Uploads through the query service: refused credentials send nothing; a service that
    // cannot be reached closes the sending box and says why under "Attention".
    void sendReportWithDb_data()
    {
        QTest::addColumn<QVariantMap>("credentials");
        QTest::addColumn<QStringList>("shown");
        // How often the sending box is closed: 0 when the credentials are refused before it is
        // shown, 1 once it has been opened. The test also uses it to tell whether the credentials
        // were accepted.
        QTest::addColumn<int>("closed");

        // One text serves both rows, so the operator is not told which of the two entries is
        // missing.
        const QString empty = QStringLiteral("ShowMessage(Attention, Username or password is empty., 0x00000400)");
        QTest::newRow("no password") << QVariantMap{{"username", "ann"}} << QStringList{empty} << 0;
        QTest::newRow("no user name") << QVariantMap{{"password", "Pa55-w0rd-sekret"}} << QStringList{empty} << 0;
        // The star at the end of an expected call stands for a text that depends on the system, so
        // just its beginning and end are compared.
        QTest::newRow("service down")
            << QVariantMap{{"username", "ann"}, {"password", "Pa55-w0rd-sekret"}}
            << QStringList{QStringLiteral("ShowMessage(Information, Sending report to database., 0x00000000)"),
                           QStringLiteral("ShowMessage(Attention, *")}
            << 1;
    }

    void sendReportWithDb()
    {
        QFETCH(QVariantMap, credentials);
        QFETCH(QStringList, shown);
        QFETCH(int, closed);

        TessaraCore* core = startWithAnalyzer(QStringLiteral("ZN1103"), QStringLiteral("21000001"), true);
        // A loopback port nobody listens on.
        QTcpServer probe;
        // Listening without a port number lets the system choose a free one. After close() a
        // connection to it is refused at once, which plays the service that is down.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        core->getSettings()->setReportDatabaseQueryHost(QStringLiteral("127.0.0.1:%1").arg(port));
        // A known earlier name, so the check below can tell a name that was replaced from one that
        // was left alone.
        core->getSettings()->setDbUsername(QStringLiteral("before"));

        QSignalSpy closing(bench->engine(), &VNATemplateEngine::signalCloseMessage);
        LogCapture log;
        core->sendReportWithDb(credentials);

        const QStringList calls = bench->engine()->recordedCalls();
        // Must pass before the loop, which uses an index into `shown` for `calls` as well.
        QCOMPARE(calls.size(), shown.size());
        // For a starred entry the call has to begin with the part before the star and end like the
        // other messages, with something in between: "ShowMessage(Attention, , 0x00000400)" has
        // the right ends but an empty text and is rejected.
        for (int i = 0; i < shown.size(); ++i) {
            // The client's own message, whatever the network layer reported.
            if (shown.at(i).endsWith(QLatin1Char('*')))
                QVERIFY2(calls.at(i).startsWith(shown.at(i).chopped(1)) && calls.at(i).endsWith(QLatin1String(", 0x00000400)"))
                             && calls.at(i) != shown.at(i).chopped(1) + QLatin1String(", 0x00000400)"),
                         qPrintable(calls.at(i)));
            else
                QCOMPARE(calls.at(i), shown.at(i));
        }
        QCOMPARE(closing.count(), closed);
        // Accepted credentials store the user name even though the upload then fails; refused ones
        // leave the stored name as it was.
        QCOMPARE(core->getSettings()->getUserInfo().value(2), QString(closed ? "ann" : "before"));
        // The password must not reach the log at any of these levels, whether the upload was tried
        // or not.
        for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
            for (const QString& line : log.messages(type))
                QVERIFY2(!line.contains(QLatin1String("Pa55-w0rd-sekret")), qPrintable(line));
        // A service that cannot be reached is logged as a warning, and missing credentials as a
        // critical line.
        if (closed)
            QVERIFY(log.messages(QtWarningMsg).join('\n').contains(QLatin1String("TessaraCore::sendReportWithDb():: ")));
        else
            QCOMPARE(log.messages(QtCriticalMsg),
                     QStringList{QStringLiteral("TessaraCore::sendReportWithDb : Username or password is empty.")});
    }

    // Uploads through the query service's double over https, its test authority trusted: the
    // listing proves the connection, the report goes up with the engine's record, and a refused
    // folder is shown with the server's reason.
    void sendReportWithDbToTheQueryService_data()
    {
        // The folder name the service has to refuse, or empty when it refuses none. It also
        // decides the log level and the last request that the test expects.
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("logged");
        QTest::newRow("uploaded") << ""
                                  << "ShowMessage(Information, File successfully loaded to Database., 0x00000400)"
                                  << "TessaraCore::sendReportWithDb:: file successfully loaded to Database.";
        QTest::newRow("device folder refused")
            << "ZN1103" << "ShowMessage(Attention, Access denied. Check your write permissions., 0x00000400)"
            << "TessaraCore::sendReportWithDb:: Access denied. Check your write permissions.";
    }

    void sendReportWithDbToTheQueryService()
    {
        QFETCH(QString, refused);
        QFETCH(QString, shown);
        QFETCH(QString, logged);
        // The service is reached over https, so without a TLS backend there is nothing to test and
        // the row is skipped, not failed.
        if (!QSslSocket::supportsSsl())
            QSKIP("this Qt has no TLS backend");
        const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
        if (openssl.isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("openssl is needed to make the test certificates (scripts/bootstrap)");
        QTemporaryDir certificates;
        QVERIFY(makeLoopbackCertificates(openssl, certificates.path()));
        FakeQueryService service;
        if (!service.start(certificates.filePath("server.pem"), certificates.filePath("server.key")))
            SKIP_WITHOUT_OUTSIDE_TOOL("python3 is needed for the query service's double (scripts/bootstrap)");
        service.setTree({FakeQueryService::folder(0, 1, QStringLiteral("SN File list")),
                         FakeQueryService::folder(1, 2, QStringLiteral("Tessara"))});
        // Set before the upload starts; the name is that of the device, so the refusal strikes at
        // the device's folder.
        if (!refused.isEmpty())
            service.setNames(QStringLiteral("refuse"), {refused});

        TessaraCore* core = startWithAnalyzer(QStringLiteral("ZN1103"), QStringLiteral("21000001"), true);
        writeReport(report, QStringLiteral("21000001"), fileVersion, false);
        bench->engine()->setFullReportPath(report);
        // Setting the report path is itself a recorded call, so the list is cleared again after
        // it.
        bench->engine()->clearRecordedCalls();
        core->getSettings()->setReportDatabaseQueryHost(QStringLiteral("127.0.0.1:%1").arg(service.port()));

        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        // Starts from a copy of the current defaults and adds the test authority, so the usual
        // authorities stay trusted and `saved` stays unchanged.
        QSslConfiguration trusting = saved;
        trusting.addCaCertificates(QSslCertificate::fromPath(certificates.filePath("ca.pem")));
        // The default configuration applies to the whole process and is the one place where a test
        // can reach connections that the core opens by itself. It has to be set before the upload
        // and is put back straight after it, before a failing check can leave the test.
        QSslConfiguration::setDefaultConfiguration(trusting);
        QSignalSpy closing(bench->engine(), &VNATemplateEngine::signalCloseMessage);
        LogCapture log;
        core->sendReportWithDb(QVariantMap{{"username", "ann"}, {"password", "Pa55-w0rd-sekret"}});
        QSslConfiguration::setDefaultConfiguration(saved);

        // The extra parentheses keep the preprocessor from taking the commas inside the braces as
        // further macro arguments.
        QCOMPARE(bench->engine()->recordedCalls(),
                 (QStringList{QStringLiteral("ShowMessage(Information, Sending report to database., 0x00000000)"), shown}));
        QCOMPARE(closing.count(), 1);
        // Success is logged as information and a refusal as a warning, so the level is checked
        // along with the text.
        const QStringList lines = log.messages(refused.isEmpty() ? QtInfoMsg : QtWarningMsg);
        QVERIFY2(lines.contains(logged), qPrintable(lines.join('\n')));
        // The version name that follows is left open: the lines are joined and searched for this
        // part, which ends right after the ver_name label.
        QVERIFY(log.messages(QtInfoMsg).join(QLatin1Char('|')).contains(QStringLiteral("TessaraCore::sendReportWithDb:: uploading report with params:\n"
                                                                "\tfilename: %1\n\tdevice:   ZN1103\n\tsn:       21000001\n"
                                                                "\tver_name: ").arg(report)));
        const QJsonArray requests = service.requests();
        QCOMPARE(FakeQueryService::item(requests.first(), QStringLiteral("act")), QStringLiteral("file_brw"));
        // After a refused folder the last request is still a listing, so the report was never
        // sent; otherwise the upload closes the exchange.
        QCOMPARE(FakeQueryService::item(requests.last(), QStringLiteral("act")),
                 refused.isEmpty() ? QStringLiteral("file_upload") : QStringLiteral("file_brw"));
    }

    // Uploads through the REST client, against the report database's double: the saved report
    // goes with the engine's record; every outcome closes the sending box and is shown once.
    void sendReportWithDbApi_data()
    {
        QTest::addColumn<QVariantMap>("credentials");
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<int>("closed");
        // The exact number of requests the double must see; 0 proves that nothing left the client.
        QTest::addColumn<int>("requests");

        const QVariantMap full{{"username", "ann"}, {"password", "Pa55-w0rd-sekret"}};
        const QString sending = QStringLiteral("ShowMessage(Information, Sending report to database., 0x00000000)");
        const QString empty = QStringLiteral("ShowMessage(Attention, Username or password is empty., 0x00000400)");
        QTest::newRow("no password") << QVariantMap{{"username", "ann"}} << "ZN1103" << QStringList{empty} << 0 << 0;
        QTest::newRow("no user name") << QVariantMap{{"password", "Pa55-w0rd-sekret"}} << "ZN1103" << QStringList{empty}
                                      << 0 << 0;
        // This row fixes the exchange at 8 requests, so a change in the number of steps the client
        // takes shows up here.
        QTest::newRow("uploaded")
            << full << "ZN1103"
            << QStringList{sending,
                           QStringLiteral("ShowMessage(Information, File successfully loaded to Database., 0x00000400)")}
            << 1 << 8;
        // The client's detail is shown as text: its quotes are escaped, the line break stays.
        QTest::newRow("refused device name")
            << full << "a/b"
            << QStringList{sending, QStringLiteral("ShowMessage(Attention, Bad url error.<br> The device name cannot name a "
                                                   "folder: it is empty, &quot;.&quot; or &quot;..&quot;, or holds "
                                                   "&quot;/&quot;, &quot;\\&quot; or a control character., 0x00000400)")}
            << 1 << 0;
    }

    void sendReportWithDbApi()
    {
        QFETCH(QVariantMap, credentials);
        QFETCH(QString, deviceName);
        QFETCH(QStringList, shown);
        QFETCH(int, closed);
        QFETCH(int, requests);

        FakeQueryService stub(FakeQueryService::restApi());
        if (!stub.start())
            SKIP_WITHOUT_OUTSIDE_TOOL("python3 is needed for the report database's double (scripts/bootstrap)");
        const QString root = QStringLiteral("root/SN File List/Tessara");
        // Just the Tessara folder is named here; the stored path expected below has a ZN1103
        // folder under it.
        stub.command({{"cmd", "folders"}, {"paths", QJsonArray{root}}});

        TessaraCore* core = startWithAnalyzer(QStringLiteral("ZN1103"), QStringLiteral("21000001"), true);
        VNADeviceInfo record = bench->engine()->GetDeviceInfo();
        // The name comes from the row, so that "a/b" can reach the client, while the report file
        // itself keeps ZN1103.
        record.deviceName = deviceName;
        record.verificationName = QStringLiteral("periodic");
        bench->engine()->updateDeviceInfo(record);
        writeReport(report, QStringLiteral("21000001"), fileVersion, false);
        bench->engine()->setFullReportPath(report);
        // Needed again because the report path was set after startWithAnalyzer() had cleared the
        // list.
        bench->engine()->clearRecordedCalls();
        // Serves two checks: the copy on the server has to equal these bytes, and so does the
        // local file after the upload.
        const QByteArray saved = readBytes(report);
        core->getSettings()->setReportDatabaseUrl(QStringLiteral("http://127.0.0.1:%1").arg(stub.port()));
        core->getSettings()->setDbUsername(QStringLiteral("before"));

        QSignalSpy closing(bench->engine(), &VNATemplateEngine::signalCloseMessage);
        LogCapture log;
        core->sendReportWithDbApi(credentials);

        QCOMPARE(bench->engine()->recordedCalls(), shown);
        QCOMPARE(closing.count(), closed);
        // The name is stored once both credentials are present, even if the device name is then
        // refused.
        QCOMPARE(core->getSettings()->getUserInfo().value(2), QString(closed ? "ann" : "before"));
        QCOMPARE(stub.requests().size(), requests);
        // The store is examined just for the row that sends something; in the others there is no
        // uploaded file to look for.
        if (requests) {
            // Path, device, verification name and serial number, each where it belongs.
            const QString stored = root + QStringLiteral("/ZN1103/ZN1103_21000001_(01_02_2026).orf");
            const QJsonObject tree = stub.command({{"cmd", "store"}});
            // The double returns file contents as hexadecimal text, which is turned back into
            // bytes before the comparison.
            QCOMPARE(QByteArray::fromHex(tree.value("files").toObject().value(stored).toString().toLatin1()), saved);
            // Arrays compare in order and in length: the device name has to come first, then the
            // verification name, and no further tag may be present. The serial number is expected
            // as a link and not as a tag.
            QCOMPARE(tree.value("tags").toArray(),
                     (QJsonArray{QJsonArray{stored, "ZN1103"}, QJsonArray{stored, "periodic"}}));
            QCOMPARE(tree.value("links").toArray(), (QJsonArray{QJsonArray{stored, "21000001"}}));
        }
        QCOMPARE(readBytes(report), saved);
        // The user name is kept in the settings, but the password must not be written to their
        // file.
        QVERIFY(!readBytes(core->getSettings()->getSettingsFilePath()).contains("Pa55-w0rd-sekret"));
        for (QtMsgType type : {QtDebugMsg, QtInfoMsg, QtWarningMsg, QtCriticalMsg})
            for (const QString& line : log.messages(type))
                QVERIFY2(!line.contains(QLatin1String("Pa55-w0rd-sekret")), qPrintable(line));
    }
};

// Creates the application object that the message boxes, the file dialog and the clipboard need,
// and runs the tests. The .moc file has to be included below because a class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_MAIN(tst_TessaraCoreReports)
#include "tst_TessaraCoreReports.moc"
