// The program's objects from the main window down, with a device folder whose report holds the
// laboratory certificate and the equipment list, the program's template bundle and the data
// folder's page scripts and equipment list: the certificate's entries and the equipment edits
// reach the report file, the edited rows the equipment list, and the report reopened read-only
// shows them. The shipped certificate and equipment items print the rows the equipment page shows.
#include "CoreTestBench.h"
#include "EndToEndReport.h"
#include "OutsideTool.h"
#include "ReportOutputBench.h"
#include "TessaraMarlowChecker.h"
#include "TestFiles.h"
#include "VNATemplate.h"
#include "VNAWebView.h"

#include <QDomDocument>
#include <QProcess>
#include <QToolButton>
#include <QWebFrame>
#include <QtTest>

namespace {

// Types `text` into the input `id` as the operator does.
void type(VNATemplate* page, const QString& id, const QString& text)
{
    js(page, QStringLiteral("(function () { var e = document.getElementById(%1); e.focus(); e.value = %2;"
                            " var ev = document.createEvent('Event'); ev.initEvent('input', true, true);"
                            " e.dispatchEvent(ev); e.blur(); })()")
                 .arg(VNAWebView::scriptStringLiteral(id), VNAWebView::scriptStringLiteral(text)));
}

const char* const kReport = R"(
    <item name_template="Calibration Certificate" version_template="1.0" idd="Certificate"><initialization/></item>
    <item name_template="Equipment" version_template="1.0" idd="Equipment">
        <config><key_dev_list>KIT, ATT</key_dev_list></config>
        <initialization/>
    </item>
)";

const char* const kEquipment = R"(<?xml version="1.0" encoding="UTF-8"?>
<equipments>
    <table>
        <KIT><type>Calibration kit</type><model>K50</model><desc>SOLT kit</desc><serial>1001</serial><sertNum>C-1</sertNum><calDue>01.06.2026</calDue><traceVal>NMI</traceVal></KIT>
        <ATT><type>Attenuator</type><model>A20</model><desc>20 dB</desc><serial>2002</serial><sertNum>C-2</sertNum><calDue>01.07.2026</calDue><traceVal>NMI</traceVal></ATT>
        <PWR><type>Power sensor</type><model>P1</model><desc/><serial>3003</serial><sertNum>C-3</sertNum><calDue>01.08.2026</calDue><traceVal>NMI</traceVal></PWR>
    </table>
</equipments>
)";

QString xpath(const QString& file, const QString& expression)
{
    QProcess xmllint;
    xmllint.start("xmllint", {"--nonet", "--xpath", expression, file});
    if (!xmllint.waitForFinished(30000) || xmllint.exitCode() != 0)
        return QStringLiteral("<xmllint failed: %1>").arg(QString::fromUtf8(xmllint.readAllStandardError()));
    return QString::fromUtf8(xmllint.readAllStandardOutput()).trimmed();
}

} // namespace

class tst_EndToEndCertificateEquipment : public QObject
{
    Q_OBJECT

private slots:
    void entriesReachReportAndList();
    void shippedEquipmentPrinted_data();
    void shippedEquipmentPrinted();
};

void tst_EndToEndCertificateEquipment::entriesReachReportAndList()
{
    if (QStandardPaths::findExecutable("xmllint").isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is not installed");
    CoreTestBench bench;
    QVERIFY(copyShippedFolders(bench, "ZN1103"));
    QVERIFY(writeSkeleton(bench, kReport));
    const QString list = bench.home() + "/Corvex/data/resource/equipment_general.dev";
    QVERIFY(QDir().mkpath(bench.home() + "/Corvex/data/resource"));
    QVERIFY(CoreTestBench::writeFile(list, kEquipment));

    bench.addAnalyzer("ZN1103", "21000001");
    RunningProgram program(bench);
    VNATemplateEngine* engine = program.engine;
    program.window.openNewReport("ZN1103");
    QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), 3, 10000);

    // The certificate: number, date and customer as the operator types them.
    VNATemplate* certificate = engine->getTemplates().at(1);
    engine->ShowTemplate(1);
    QTRY_VERIFY_WITH_TIMEOUT(js(certificate, "!!document.getElementById('input_CC_CertificateNumber')").toBool(), 10000);
    type(certificate, "input_CC_CertificateNumber", "L-2026/17");
    type(certificate, "input_CC_CustomerData", "Customer & Co <Lab>");
    type(certificate, "input_CC_CalibrationDate", "01.03.2024");
    QCOMPARE(js(certificate, "CC_NextCalibration.textContent").toString(),
             QStringLiteral("recommended not later than 01.03.2025"));

    // The equipment: the rows of the list's keys; a new due date and serial number.
    VNATemplate* equipment = engine->getTemplates().at(2);
    engine->ShowTemplate(2);
    QTRY_VERIFY_WITH_TIMEOUT(js(equipment, "document.querySelectorAll('#equip_table tbody tr').length === 2").toBool(),
                             10000);
    QCOMPARE(js(equipment, "document.querySelector('#equip_table tbody tr[data-key=ATT] input').value").toString(),
             QStringLiteral("Attenuator"));
    type(equipment, "eq_1_calDue", "15.9.2027");
    js(equipment, "document.querySelectorAll('#equip_table tbody tr[data-key=KIT] input')[3].id = 'kit_serial'");
    type(equipment, "kit_serial", "1001-B");
    engine->ShowTemplate(1);

    // The list is written when the equipment page is left; the row not in the report stays.
    QTRY_COMPARE_WITH_TIMEOUT(xpath(list, "string(/equipments/table/ATT/calDue)"), QStringLiteral("15.09.2027"), 5000);
    QCOMPARE(xpath(list, "string(/equipments/table/KIT/serial)"), QStringLiteral("1001-B"));
    QCOMPARE(xpath(list, "string(/equipments/table/KIT/desc)"), QStringLiteral("SOLT kit"));
    QCOMPARE(xpath(list, "string(/equipments/table/PWR/calDue)"), QStringLiteral("01.08.2026"));

    // The report file holds the entries without a save asked for.
    const QString path = engine->getConfigReport()->getFullPath();
    QTRY_COMPARE_WITH_TIMEOUT(xpath(path, "string(/report/main/info/num_cert)"), QStringLiteral("L-2026/17"), 5000);
    QCOMPARE(xpath(path, "string(/report/main/info/date)"), QStringLiteral("01.03.2024"));
    QCOMPARE(xpath(path, "string(/report/item[2]/initialization/input_data/CC_CustomerData)"),
             QStringLiteral("Customer & Co <Lab>"));
    QTRY_COMPARE_WITH_TIMEOUT(xpath(path, "string(/report/item[3]/initialization/table/ATT/calDue)"),
                              QStringLiteral("15.09.2027"), 5000);

    // Reopened read-only: the same entries, shown as text.
    closeReport(engine);
    QVERIFY(reopenReadOnly(program.core, engine, path, 3));
    certificate = engine->getTemplates().at(1);
    engine->ShowTemplate(1);
    QTRY_COMPARE_WITH_TIMEOUT(js(certificate, "CC_CustomerData.textContent").toString(),
                              QStringLiteral("Customer & Co <Lab>"), 10000);
    QCOMPARE(js(certificate, "CC_CertificateNumber.textContent").toString(), QStringLiteral("L-2026/17"));
    equipment = engine->getTemplates().at(2);
    engine->ShowTemplate(2);
    QTRY_COMPARE_WITH_TIMEOUT(
        js(equipment, "document.querySelector('#equip_table tbody tr[data-key=ATT] td:nth-child(7)').textContent")
            .toString(),
        QStringLiteral("15.09.2027"), 10000);
}

void tst_EndToEndCertificateEquipment::shippedEquipmentPrinted_data()
{
    QTest::addColumn<bool>("listed");
    QTest::addColumn<QStringList>("printed");
    QTest::newRow("rows of the device's list") << true << QStringList{"Calibration kit", "K50", "SOLT kit", "01.06.2027",
                                                                        "Power sensor", "P18", "3003"};
    QTest::newRow("rows typed") << false << QStringList{"Calibration kit", "K50"};
}

// The certificate and the periodic equipment list exactly as the shipped periodic report carries
// them: the equipment rows the page shows, taken from the device's list (as an earlier report
// left it) or typed, are printed with the certificate.
void tst_EndToEndCertificateEquipment::shippedEquipmentPrinted()
{
    QFETCH(bool, listed);
    QFETCH(QStringList, printed);
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("poppler-utils are needed to read the PDF file");
    CoreTestBench bench;
    QVERIFY(copyShippedFolders(bench, "ZN1103"));
    const QString folder = bench.devicesFolder() + "/ZN1103";
    const QString shipped = QStringLiteral(TESSARA_SOURCE_DIR "/devices/ZN1103/periodic.orf");
    QVERIFY(composeSkeleton(folder, 1, {{shipped, "Certificate"}, {shipped, "EquipmentPeriodic"}}));
    if (listed) {
        QVERIFY(CoreTestBench::writeFile(folder + "/equipment_periodic.dev", R"(<?xml version="1.0" encoding="UTF-8"?>
<equipments>
    <CAL_KIT><type>Calibration kit</type><model>K50</model><desc>SOLT kit</desc><serial>1001</serial><sertNum>C-1</sertNum><calDue>01.06.2027</calDue><traceVal>NMI</traceVal></CAL_KIT>
    <POWER_SENSOR><type>Power sensor</type><model>P18</model><desc/><serial>3003</serial><sertNum>C-3</sertNum><calDue>01.08.2027</calDue><traceVal>NMI</traceVal></POWER_SENSOR>
</equipments>
)"));
    }
    bench.addAnalyzer("ZN1103", "21000001");
    RunningProgram program(bench);
    VNATemplateEngine* engine = program.engine;
    program.window.openNewReport("ZN1103");
    QTRY_COMPARE_WITH_TIMEOUT(engine->getCountTemplate(), 3, 10000);

    VNATemplate* equipment = engine->getTemplates().at(2);
    engine->ShowTemplate(2);
    const QString kitInputs = "document.querySelectorAll('#equip_table tbody tr[data-key=CAL_KIT] input')";
    QTRY_VERIFY_WITH_TIMEOUT(js(equipment, kitInputs + ".length > 2").toBool(), 10000);
    if (!listed) {
        js(equipment, kitInputs + "[0].id = 'kit_type'; " + kitInputs + "[1].id = 'kit_model'");
        type(equipment, "kit_type", "Calibration kit");
        type(equipment, "kit_model", "K50");
    }
    QCOMPARE(js(equipment, kitInputs + "[1].value").toString(), QStringLiteral("K50"));
    engine->ShowTemplate(1);

    // The laboratory's short certificate: certificate, equipment, main table.
    const QString output = QCoreApplication::applicationDirPath() + "/output";
    QVERIFY(QDir().mkpath(output));
    const QString path = output + "/equipment_certificate.pdf";
    QFile::remove(path);
    ReportOutputAnswers answers;
    answers.row = 1;
    answers.file = path;
    auto* pdfButton = program.window.findChild<QToolButton*>("savePdfButton");
    QVERIFY(pdfButton);
    pdfButton->click();
    QCOMPARE(answers.offered.value(answers.row), QStringLiteral("HALVERN_CERT_SHORT_PRINT"));
    QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", path, "-"});
    QVERIFY(pdftotext.waitForFinished(60000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(text.contains("Measuring equipment used"), qPrintable(text));
    for (const QString& field : printed)
        QVERIFY2(text.contains(field), qPrintable(field + " is not printed:\n" + text));
}

QTEST_MAIN(tst_EndToEndCertificateEquipment)
#include "tst_EndToEndCertificateEquipment.moc"
