// The report saved as PDF as the operator does it: a new report on the shipped ZN1103 device
// folder runs the Uncorrected Parameters test against a simulated analyzer, then the main
// window's "save as PDF" button prints it with the base method and with the factory
// certificate. The PDFs stay in the build tree's tests/output/ for the checks made outside.
// The bench's colour scheme is the dark standard one: the printed pages must not take it.
#include "EndToEndReport.h"
#include "OutsideTool.h"
#include "ReportOutputBench.h"
#include "TestFiles.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

namespace {

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The first page of the PDF at `path` as an image (pdftoppm); a null image when it fails.
QImage firstPageImage(const QString& path)
{
    const QString prefix = path + "-page1";
    QFile::remove(prefix + ".png");
    if (QProcess::execute("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", "-singlefile", path, prefix}) != 0)
        return QImage();
    return QImage(prefix + ".png");
}

// Shares of the image's pixels that are white paper, that are dark ink, and that carry the
// dark screen scheme's background (rgb 55,55,56 and near it).
struct Ink
{
    double white = 0;
    double dark = 0;
    double screen = 0;
};

Ink inkOf(const QImage& image)
{
    Ink ink;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const double count = double(rgb.width()) * rgb.height();
    for (int y = 0; y < rgb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const int r = qRed(line[x]), g = qGreen(line[x]), b = qBlue(line[x]);
            if (r >= 245 && g >= 245 && b >= 245)
                ink.white += 1 / count;
            else if (r <= 110 && g <= 110 && b <= 110)
                ink.dark += 1 / count;
            if (qAbs(r - 55) <= 6 && qAbs(g - 55) <= 6 && qAbs(b - 56) <= 6)
                ink.screen += 1 / count;
        }
    }
    return ink;
}

} // namespace

class tst_EndToEndReportPdf : public QObject
{
    Q_OBJECT

private slots:
    void reportSavedAsPdf();
};

void tst_EndToEndReportPdf::reportSavedAsPdf()
{
    for (const char* tool : {"pdfinfo", "pdftotext", "pdftoppm", "qpdf"}) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("poppler-utils and qpdf are needed to read the PDF files");
    }
    CoreTestBench bench;
    QVERIFY(copyShippedFolders(bench, "ZN1103"));
    QVERIFY(writeUncorrectedReport(bench));
    // The shipped page sheets, with the print rules.
    for (const char* sheet : {"template_editmode.css", "template_readmode.css", "template_help.css", "stylePrint.css"}) {
        QFile::remove(bench.cssFolder() + "/" + sheet);
        QVERIFY(QFile::copy(QStringLiteral(TESSARA_SOURCE_DIR "/data/css/") + sheet, bench.cssFolder() + "/" + sheet));
    }
    SimServer* sim = bench.addAnalyzer("ZN1103", "21000001");
    RunningProgram program(bench);
    VNATemplateEngine* engine = program.engine;

    QString verdict;
    runUncorrectedParameters(program.window, engine, sim, &verdict);
    if (QTest::currentTestFailed())
        return;
    // The report's read pages got the dark sheet of the screen's scheme: what paper must not take.
    QFile readSheet(bench.cssFolder() + "/styleRead_T.css");
    QVERIFY(readSheet.open(QIODevice::ReadOnly));
    QVERIFY(readSheet.readAll().contains("background-color: #373738"));

    const QString output = QCoreApplication::applicationDirPath() + "/output";
    QVERIFY(QDir().mkpath(output));
    auto* pdfButton = program.window.findChild<QToolButton*>("savePdfButton");
    QVERIFY(pdfButton);

    struct Case
    {
        int row;
        QString name;
        QString paper;
    };
    for (const Case& c : {Case{0, "report.pdf", "595 x 842 pts (A4)"}, Case{1, "certificate.pdf", "612 x 792 pts (letter)"}}) {
        const QString path = output + "/" + c.name;
        QFile::remove(path);
        ReportOutputAnswers answers;
        answers.row = c.row;
        answers.file = path;
        pdfButton->click();
        QCOMPARE(answers.offered.size(), 2); // the instruction print is not offered
        QCOMPARE(answers.messages, QStringList());
        QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));

        const QString info = run("pdfinfo", {path});
        QVERIFY2(info.contains(QRegularExpression("Page size:\\s+" + QRegularExpression::escape(c.paper))),
                 qPrintable(info));
        const int pages = QRegularExpression("Pages:\\s+(\\d+)").match(info).captured(1).toInt();
        QVERIFY2(pages >= 1, qPrintable(info));
        QCOMPARE(QProcess::execute("qpdf", {"--check", path}), 0);

        // Every printer page is numbered, 1 to N, and the test's table and verdict are printed.
        const QString text = run("pdftotext", {"-layout", path, "-"});
        for (int n = 1; n <= pages; ++n)
            QVERIFY2(text.contains(QStringLiteral("Page %1 of %2").arg(n).arg(pages)), qPrintable(text));
        QVERIFY2(text.contains("Directivity") && text.contains("Measured value"), qPrintable(text));
        QVERIFY2(text.contains(QRegularExpression("Verdict:\\s*" + verdict)), qPrintable(text));

        // Black on white: mostly paper, with dark text, and nothing of the screen's background.
        const QImage image = firstPageImage(path);
        QVERIFY2(!image.isNull(), qPrintable(path));
        const Ink ink = inkOf(image);
        const QString shares = QStringLiteral("white %1, dark %2, screen background %3")
                                   .arg(ink.white).arg(ink.dark).arg(ink.screen);
        QVERIFY2(ink.white > 0.85, qPrintable(shares));
        QVERIFY2(ink.dark > 0.002, qPrintable(shares));
        QVERIFY2(ink.screen < 0.001, qPrintable(shares));
    }
}

QTEST_MAIN(tst_EndToEndReportPdf)
#include "tst_EndToEndReportPdf.moc"
