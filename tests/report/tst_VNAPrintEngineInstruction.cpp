/*
 * Renders instruction pages to PDF and checks three things: where elements and list parts land,
 * how a split list goes on counting, and what the debug export writes to disk. The cases build a
 * page from the small HTML helpers, load it with one fixed print method and render it; the export
 * is not called separately but happens during rendering while debug is on. Layout is read from
 * lastLayout(), numbering from the text of the PDF, and the export from the written files.
 */
#include "LogCapture.h"
#include "PrintTestTools.h"
#include "TemporaryHome.h"
#include "VNAPrintEngine.h"
#include "VNAWebView.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextCodec>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

using namespace PrintFixture;

// Instruction pages: the narrower keep-with-next rule, numbered lists split between printer
// pages with their numbering continued, and the export as static HTML in debug mode.
class tst_VNAPrintEngineInstruction : public QObject
{
    Q_OBJECT

    TemporaryHome home;
    PrintPageSet pages{home.path()};

    // No sheet of the data folder: the list rules come with the print job, whatever sheet a
    // page links.
    static QString instructionPage(const QString& content)
    {
        // The wrapper is needed because instruction jobs pick paragraphs and lists directly under
        // #content; the page header stands outside it and is picked as a print element.
        return document(header() + "<div id='content'>" + content + "</div>");
    }

    // The id doubles as the visible text. A role becomes the print attribute, as with "header" for
    // a heading; without one the class alone gets the paragraph selected.
    static QString text(const QString& id, int height, const QString& role = QString())
    {
        return QStringLiteral("<p class='tess_text' id='%1' %2 style='height:%3px'>%1</p>")
            .arg(id, role.isEmpty() ? QString() : "print='" + role + "'")
            .arg(height);
    }

    // Every item carries its own position as text, so the printed page shows the number drawn by
    // the list beside the one it should have. With no items the list element itself is still
    // there.
    static QString list(int items, int height)
    {
        QString text = QStringLiteral("<ol class='tess_text' id='list'>");
        for (int i = 1; i <= items; ++i)
            text += QStringLiteral("<li style='height:%1px'>item%2</li>").arg(height).arg(i);
        return text + QStringLiteral("</ol>");
    }

    // Sets both the mode and the isInstruction flag. The page choice is fixed to "I", so a page
    // has to be added under that idd to be printed.
    static Helpers::VNAPrintMode instructionMethod()
    {
        Helpers::VNAPrintMode method;
        method.mode = Helpers::BASE_INSTR;
        method.isInstruction = true;
        method.name = QStringLiteral("BASE_INSTR");
        method.tests = Helpers::getTestsFromString(QStringLiteral("I"));
        return method;
    }

    // A 1000 × 1500 pixel page: with the 500 pixel reserve H is 1000.
    static void render(VNAPrintEngine& job, const QString& path)
    {
        QPrinter printer;
        setUpPixelPrinter(printer, path, VNAPrintEngine::printViewWidth, 1500);
        job.slotRenderAllTemplate(&printer);
    }

    // Per printer page its elements; a list part as "list[<classes>]:<items>".
    static QStringList layoutOf(const VNAPrintEngine& job)
    {
        QStringList result;
        for (const VNAPrintEngine::OutputPage& page : job.lastLayout()) {
            QStringList parts;
            for (const QWebElement& element : page.page.elements) {
                if (element.tagName() == QLatin1String("OL"))
                    parts.append(QStringLiteral("list[%1]:%2")
                                     .arg(element.classes().filter("tess_list").join(' '))
                                     .arg(element.findAll("li").count()));
                else
                    parts.append(element.isNull() ? QStringLiteral("null") : element.attribute("id"));
            }
            result.append(parts.join(','));
        }
        return result;
    }

    // insertStyle() adds to the end of the head, so after rendering the last style element belongs
    // to the printer page painted last.
    static QString lastHeadStyle(const VNAPrintEngine& job)
    {
        return job.getViews().at(0)->page()->mainFrame()->findAllElements("head > style").last().toOuterXml();
    }

    // Returns a null string when the file cannot be opened. Checks that some text is absent would
    // pass on that, so every use needs at least one check for text that must be present.
    static QString readCp1251(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QTextCodec::codecForName("Windows-1251")->toUnicode(file.readAll());
    }

private slots:
    void initTestCase() { QVERIFY(home.isValid()); }
    void init() { pages.reset(); }
    // The program folder is static and set by debugExport, so it is cleared once at the end.
    void cleanupTestCase() { Helpers::setProgramFolder(QString()); }

    void listSplit_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("lastStyle"); // of the last printer page painted

        // Items end at 800 and 900; the third would end exactly on H and moves on.
        QTest::newRow("third item does not fit")
            << text("p1", 600) + list(4, 100)
            << QStringList{"ph,p1,list[tess_list tess_list_start]:2", "ph,list[tess_list tess_list_continue]:2"}
            << Helpers::InsertListStyleWithStartNumber(2);
        // 100 + 100 + 3 × 100 = 500 is well below 1000. The list still becomes a start part, but
        // with nothing to continue the style element stays empty.
        QTest::newRow("a fitting list registers no style")
            << text("p1", 100) + list(3, 100) << QStringList{"ph,p1,list[tess_list tess_list_start]:3"}
            << "<style></style>";
        QTest::newRow("an empty list gives one empty start part")
            << text("p1", 100) + list(0, 100) << QStringList{"ph,p1,list[tess_list tess_list_start]:0"}
            << "<style></style>";
        // Only a following table stays with a heading here.
        QTest::newRow("heading and paragraph stay apart")
            << text("b", 700) + text("h", 100, "header") + text("p", 300) << QStringList{"ph,b,h", "ph,p"}
            << "<style></style>";
    }
    void listSplit()
    {
        QFETCH(QString, content);
        QFETCH(QStringList, expected);
        QFETCH(QString, lastStyle);
        // isPrinted() says no: instruction pages are laid out all the same.
        pages.add("I", "I", "", QString(), instructionPage(content).replace("return true;", "return false;"));
        VNAPrintEngine job(pages.list(), nullptr);
        job.setPrintMethod(instructionMethod(), false);
        job.LoadTemplates(pages.engine());
        render(job, home.path() + "/instruction.pdf");
        QCOMPARE(layoutOf(job), expected);
        // In the split case the expected start number is 2, the count of items already placed and
        // not the number of the next item. The heading row differs from report jobs: b and h end
        // at 900, p does not fit, and h stays behind all the same.
        QCOMPARE(lastHeadStyle(job), lastStyle);
    }

    // The continued part counts on from the items placed before the break.
    void continuedNumbering()
    {
        if (!hasTool("pdftotext"))
            SKIP_WITHOUT_OUTSIDE_TOOL("pdftotext (poppler-utils) is needed to read the PDF");
        // p1 ends at 700, item1 at 800 and item2 at 900; item3 would end on 1000 and moves on. The
        // second page therefore has to open with 3, where a fresh list would start again at 1.
        pages.add("I", "I", "", QString(), instructionPage(text("p1", 600) + list(4, 100)));
        VNAPrintEngine job(pages.list(), nullptr);
        job.setPrintMethod(instructionMethod(), false);
        job.LoadTemplates(pages.engine());
        const QString path = home.path() + "/numbers.pdf";
        render(job, path);
        // pdftotext ends every page with a form feed, so the split gives one text per printer page
        // and an empty piece after the last.
        const QStringList printed = runTool("pdftotext", {"-layout", path, "-"}).split('\f');
        QVERIFY2(printed.size() >= 2, qPrintable(printed.join("|")));
        QVERIFY2(printed.at(0).contains(QRegularExpression("1\\.\\s*item1"))
                     && printed.at(0).contains(QRegularExpression("2\\.\\s*item2")),
                 qPrintable(printed.at(0)));
        QVERIFY2(printed.at(1).contains(QRegularExpression("3\\.\\s*item3"))
                     && printed.at(1).contains(QRegularExpression("4\\.\\s*item4")),
                 qPrintable(printed.at(1)));
    }

    void debugExport()
    {
        Helpers::setProgramFolder(home.path() + "/bin");
        QVERIFY(QDir().mkpath(home.path() + "/Corvex/data/css"));
        QVERIFY(QFile::copy(TESSARA_SOURCE_DIR "/data/css/style-instr-chm.css",
                            home.path() + "/Corvex/data/css/style-instr-chm.css"));
        const QString content = QString::fromUtf8(
            "<table id='page_header_table' print='header'><tr><td>old</td></tr></table>"
            "<p class='tess_text tess_head_point' id='step'>Step one</p><hr>"
            "<p class='tess_text' id='plain'><img src='images/a.svg'>text \u2014 more</p>"
            "<p class='tess_text' id='instr_frequency_table_2'>frequencies</p>"
            "<p class='tess_text' id='equip_header'>equipment</p>");
        // Both titles hold characters unfit for a folder name. "S11/S22" becomes "S11_S22" and
        // "a<b>" becomes "a_b_", so the two passes write to two folders below the same device.
        for (const QString& title : {QString("S11/S22"), QString("a<b>")}) {
            pages.reset();
            VNADeviceInfo device;
            device.deviceName = "../x";
            device.model = "KX1100";
            device.displayedModel = "KX1100";
            pages.engine()->updateDeviceInfo(device);
            QString page = instructionPage(content);
            // Gives the page its title and two style sheet links. The links are there to show that
            // the export puts its own sheet in place of what the page names.
            page.replace("<title>fixture</title>", "<title>" + title.toHtmlEscaped() + "</title>"
                                                      "<link rel='stylesheet' href='first.css'>"
                                                      "<link rel='stylesheet' href='second.css'>");
            pages.add("I", "I", "", QString(), page);
            VNAPrintEngine job(pages.list(), nullptr);
            job.setPrintMethod(instructionMethod(), false);
            job.LoadTemplates(pages.engine());
            // Debug is on for the rendering alone and is switched off again before the first
            // check, because a failing check would leave the function with it still on.
            pages.settings()->setDebug(true);
            LogCapture log;
            render(job, home.path() + "/export.pdf");
            pages.settings()->setDebug(false);
            QVERIFY(!job.lastLayout().isEmpty()); // the rendering went on
            // No pictures ship for the device: the copy warns.
            QVERIFY2(!log.messages(QtWarningMsg).filter("error while copying images").isEmpty(),
                     qPrintable(log.messages(QtWarningMsg).join('\n')));
        }

        // The device name cannot leave the root.
        const QString root = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/Tessara/Pages";
        // "../x" has to turn into the plain folder name ".._x" and not climb out of the root. A
        // leading dot makes a folder hidden on Unix, so without QDir::Hidden the list would be
        // empty there.
        QCOMPARE(QDir(root).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{".._x"});
        const QString folder = root + "/.._x/KX1100. S11_S22";
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name),
                 (QStringList{"equipments.html", "index.html", "settings.html"}));
        QVERIFY(QFileInfo(root + "/.._x/css/style.css").isFile());

        const QString index = readCp1251(folder + "/index.html");
        // The index loses scripts, rules, the step heading and the two sections that go to files
        // of their own. Searching for "equipment<" instead of "equipment" keeps a link to
        // equipments.html from matching.
        QVERIFY2(!index.contains("<script") && index.contains("id=\"plain\"") && !index.contains("frequencies")
                     && !index.contains("equipment<") && !index.contains("<hr") && !index.contains("id=\"step\""),
                 qPrintable(index));
        QVERIFY(index.contains("href=\"../css/style.css\"") && !index.contains("first.css"));
        // The picture reference changes in two ways: it points one level up, to a folder shared by
        // the exports of the device, and its ending turns from svg to png.
        QVERIFY(index.contains("src=\"../images/a.png\""));
        QVERIFY(index.contains("text &mdash; more"));
        QVERIFY(index.contains("<title>KX1100. S11_S22</title>"));
        QVERIFY(index.contains("<tr><td>KX1100. S11_S22</td></tr>"));
        const QString settings = readCp1251(folder + "/settings.html");
        QVERIFY(settings.contains("frequencies") && settings.contains("<title>Settings</title>"));
        QVERIFY(readCp1251(folder + "/equipments.html").contains("equipment<"));

        // "<" in a title stays text, in the title and in the page header.
        const QString escaped = readCp1251(root + "/.._x/KX1100. a_b_/index.html");
        // The folder name replaces the angle brackets, but the title keeps them as escaped text.
        // The slash of the other title is different: it becomes an underscore in the folder name
        // and in the title alike.
        QVERIFY2(escaped.contains("<title>KX1100. a&lt;b&gt;</title>") && escaped.contains("KX1100. a&lt;b&gt;</td>"),
                 qPrintable(escaped));

        // The skip leaves the function, so this check comes last; everything above has then
        // already run on machines without xmllint.
        if (!hasTool("xmllint"))
            SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is needed to check the exported HTML");
        QCOMPARE(QProcess::execute("xmllint", {"--html", "--noout", folder + "/index.html"}), 0);
    }
};

QTEST_MAIN(tst_VNAPrintEngineInstruction)
#include "tst_VNAPrintEngineInstruction.moc"
