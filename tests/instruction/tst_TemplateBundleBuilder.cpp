/*
 * Checks the builder that turns a tree of page templates, sorted by family and version, into
 * finished English and Russian pages and a Qt resource collection listing them. A test fills a
 * temporary Tree with sources, page headers and string tables, calls
 * Helpers::createRCC_templates() on its bin folder and reads back the saved pages and
 * templates.qrc. The sources carry short marks such as S:template, so an output shows which
 * header, page, script and text went into it. The last test goes one step further: it compiles the
 * collection, registers the bundle and reads a page under two locales.
 */
#include "HelpersResourceTools.h"

#include "LogCapture.h"
#include "OutsideTool.h"
#include "TestFiles.h"

#include <QDomDocument>
#include <QProcess>
#include <QResource>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The builder's outputs begin with these three bytes unless they are empty; Tree::read() checks
// for them and cuts them off.
const QByteArray utf8Mark = "\xEF\xBB\xBF";

// Every page the builder makes of a version: source (without ".html") in the version folder.
const QStringList pages = {"template",
                           "ReadMode/base_read_template",
                           "Instr/base_instr_template",
                           "PrintMode/base/base_print_template",
                           "PrintMode/factory_cert/factory_cert_print_template",
                           "PrintMode/halvern_cert/halvern_cert_print_template",
                           "PrintMode/halvern_cert_system/halvern_cert_print_template"};

// A program folder with its template tree, page headers and shared tables.
struct Tree
{
    // The folder is deleted together with the Tree, so paths taken from it are good only as long
    // as the Tree lives.
    QTemporaryDir home;
    // This is the folder handed to the builder. The page headers lie beside it under home, while
    // templates and shared string tables lie inside it.
    QString bin() const { return home.path() + "/bin"; }
    QString templates() const { return bin() + "/templates"; }
    QString version(const QString& family, const QString& version) const
    {
        // Both arguments are folder names. They may differ from the name and version in info.ini,
        // which form the resource prefix.
        return templates() + "/" + family + "/" + version;
    }
    bool write(const QString& path, const QByteArray& data) const { return writeTestFile(path, data); }
    // Headers that say which one they are.
    bool writeHeaders() const
    {
        // A header's content is its own file name, as in H:header.html|, with the bar marking
        // where the page's text starts.
        for (const char* name : {"header.html", "header_base_read.html", "header_base_instr.html",
                                 "header_base_print.html", "header_short_halvern_cert_print.html",
                                 "header_halvern_cert_system_print.html", "header_full_halvern_cert_print.html",
                                 "header_short_factory_cert_print.html", "header_full_factory_cert_print.html",
                                 "header_full_repair_cert_print.html"}) {
            if (!write(home.path() + "/Corvex/data/template/" + name, QByteArray("H:") + name + "|"))
                return false;
        }
        return true;
    }
    // A version whose every page source says which page it is.
    bool writeVersion(const QString& family, const QString& folder, const QString& name, const QString& ver) const
    {
        // The folders decide where the files lie, name and ver what info.ini says. With folder b_2
        // and version s_2.0 the files stay under Power/b_2 but are served under /Power/s_2.0.
        const QString root = version(family, folder);
        bool ok = write(root + "/info.ini", QString("[info]\nname = %1\nversion = %2\n").arg(name, ver).toUtf8());
        // After the first failed write the remaining ones are skipped and false is returned.
        for (const QString& page : pages)
            ok = ok && write(root + "/" + page + ".html", "S:" + page.toUtf8());
        return ok;
    }
    // A failure comes back as a text beginning with <, which no page written by writeVersion()
    // does. Callers can therefore test for a good file with startsWith('<').
    QString read(const QString& path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return "<missing>";
        // The mark is looked for in the raw bytes, before the conversion to QString.
        const QByteArray data = file.readAll();
        // A page without text is an empty file.
        if (!data.isEmpty() && !data.startsWith(utf8Mark))
            return "<no byte-order mark>" + QString::fromUtf8(data);
        return QString::fromUtf8(data.mid(utf8Mark.size()));
    }
    // For page template and language en this reads template_pars_en.html in the version folder.
    QString output(const QString& family, const QString& folder, const QString& page, const char* language) const
    {
        return read(version(family, folder) + "/" + page + "_pars_" + language + ".html");
    }
};

// The collection file as lines "prefix [ru]: alias <- path", one per entry, and "prefix [ru]:"
// for a resource without entries.
QStringList collection(const QString& path)
{
    QFile file(path);
    QDomDocument document;
    // An unreadable or malformed file gives a single marker line, so a comparison with expected
    // lines fails instead of the test crashing.
    if (!file.open(QIODevice::ReadOnly) || !document.setContent(&file))
        return {"<unreadable>"};
    QStringList lines;
    // The lines keep the order of the document, on which the tests of folder and entry order rely.
    for (QDomElement resource = document.documentElement().firstChildElement(); !resource.isNull();
         resource = resource.nextSiblingElement()) {
        const QString head = resource.tagName() + " " + resource.attribute("prefix")
            + (resource.hasAttribute("lang") ? " " + resource.attribute("lang") : QString()) + ":";
        // A resource without entries would otherwise leave no trace in the result.
        if (!resource.hasChildNodes())
            lines << head;
        for (QDomElement file = resource.firstChildElement(); !file.isNull(); file = file.nextSiblingElement())
            lines << head + " " + file.attribute("alias") + " <- " + file.text();
    }
    return lines;
}

} // namespace

// The tests share nothing but the constants above: each builds a Tree of its own, so they can run
// alone or in any order.
class tst_TemplateBundleBuilder : public QObject
{
    Q_OBJECT

private slots:
    void collectionFileAndOutputs();
    void headersByName_data();
    void headersByName();
    void placeholders();
    void failures();
    void compiledBundleServesBothLanguages();
};

void tst_TemplateBundleBuilder::collectionFileAndOutputs()
{
    Tree tree;
    QVERIFY(tree.writeHeaders());
    // This version has the optional mask and scripts; the others go without, to show that those
    // entries then drop out.
    QVERIFY(tree.writeVersion("Main Table", "s_1.0", "Main Table", "s_1.0"));
    QVERIFY(tree.write(tree.version("Main Table", "s_1.0") + "/config_mask.xml", "<mask/>"));
    QVERIFY(tree.write(tree.version("Main Table", "s_1.0") + "/script.js", "run();"));
    QVERIFY(tree.write(tree.version("Main Table", "s_1.0") + "/script_demo.js", "demo();"));
    // The folder is lower-case but info.ini says Equipment, so prefix and path differ in the
    // collection. It also proves the sorting: with letter case counted, equipment would come after
    // Power, yet it has to be first.
    QVERIFY(tree.writeVersion("equipment", "s_1.0", "Equipment", "s_1.0"));
    // Versions and families in name order, letter case ignored.
    QVERIFY(tree.writeVersion("Power", "b_2", "Power", "s_2.0"));
    // Made after b_2 but expected before it, so the order of creation cannot pass for the order by
    // name.
    QVERIFY(tree.writeVersion("Power", "A_1", "Power", "s_1.0"));
    // Files beside the folders, hidden folders and a family without versions add nothing.
    QVERIFY(tree.write(tree.templates() + "/notes.txt", "x"));
    QVERIFY(tree.write(tree.templates() + "/Power/notes.txt", "x"));
    QVERIFY(tree.write(tree.templates() + "/.hidden/s_1.0/info.ini", "[info]\nname = Hidden\n"));
    QVERIFY(QDir().mkpath(tree.templates() + "/Empty"));

    LogCapture log;
    QCOMPARE(Helpers::createRCC_templates(tree.bin()), 0);

    const QString qrc = tree.templates() + "/templates.qrc";
    QFile file(qrc);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw bytes are kept beside the parsed lines, because parsing hides the layout, the
    // declaration and the byte-order mark.
    const QByteArray raw = file.readAll();
    // No declaration, no byte-order mark, the document type, one blank per level.
    QVERIFY2(raw.startsWith("<!DOCTYPE RCC>\n<RCC>\n <qresource prefix=\"/Equipment/s_1.0\">\n  <file alias=\"template.html\">"
                            "equipment/s_1.0/template_pars_en.html</file>\n"),
             raw.left(300).constData());

    const QStringList lines = collection(qrc);
    // The resource without a language holds the English files together with those that serve both
    // languages. The ru resource holds just the page and the string table; for anything else Qt
    // falls back to the resource without a language.
    QStringList mainTable = {
        "qresource /Main Table/s_1.0: template.html <- Main Table/s_1.0/template_pars_en.html",
        "qresource /Main Table/s_1.0: template_main.js <- Main Table/s_1.0/template_main_pars.js",
        "qresource /Main Table/s_1.0: info.ini <- Main Table/s_1.0/info.ini",
        "qresource /Main Table/s_1.0: config_mask.xml <- Main Table/s_1.0/config_mask.xml",
        "qresource /Main Table/s_1.0: local.local <- Main Table/s_1.0/en.local",
        "qresource /Main Table/s_1.0: script.js <- Main Table/s_1.0/script.js",
        "qresource /Main Table/s_1.0: script_demo.js <- Main Table/s_1.0/script_demo.js",
        "qresource /Main Table/s_1.0 ru: template.html <- Main Table/s_1.0/template_pars_ru.html",
        "qresource /Main Table/s_1.0 ru: local.local <- Main Table/s_1.0/ru.local",
    };
    // This is the order of the collection file, not that of pages: here the factory certificate
    // comes last.
    const QStringList views = {"ReadMode/base_read_template", "Instr/base_instr_template",
                               "PrintMode/base/base_print_template",
                               "PrintMode/halvern_cert/halvern_cert_print_template",
                               "PrintMode/halvern_cert_system/halvern_cert_print_template",
                               "PrintMode/factory_cert/factory_cert_print_template"};
    for (const QString& view : views) {
        // For PrintMode/base/base_print_template the folder is PrintMode/base, which extends the
        // prefix, and the alias is base_print_template.html, free of the language suffix.
        const QString folder = view.section('/', 0, -2);
        const QString alias = view.section('/', -1) + ".html";
        for (const char* language : {"en", "ru"}) {
            const QString lang(language);
            // The language is put into the prefix part for Russian only, but into the file name
            // for both. The Russian read page gives /Main Table/s_1.0/ReadMode ru:
            // base_read_template.html, taken from ReadMode/base_read_template_pars_ru.html.
            mainTable << QString("qresource /Main Table/s_1.0/%1%2: %3 <- Main Table/s_1.0/%4_pars_%5.html")
                             .arg(folder, lang == "ru" ? QString(" ru") : QString(), alias, view, lang);
        }
    }
    // Equipment stands before this family, so the position has to be above zero; -1 would mean the
    // entry was not found.
    const int first = lines.indexOf(mainTable.first());
    QVERIFY(first > 0);
    // Nine lines for the main page and two for each of the six views make 21. Comparing them as
    // one run also shows that no other entry stands in between.
    QCOMPARE(lines.mid(first, mainTable.size()), mainTable);

    // Fourteen resources per version, families and versions in folder order.
    QCOMPARE(lines.filter(": template.html <- ").filter(QRegularExpression("^[^:]*[^u]:")),
             QStringList({"qresource /Equipment/s_1.0: template.html <- equipment/s_1.0/template_pars_en.html",
                          "qresource /Main Table/s_1.0: template.html <- Main Table/s_1.0/template_pars_en.html",
                          "qresource /Power/s_1.0: template.html <- Power/A_1/template_pars_en.html",
                          "qresource /Power/s_2.0: template.html <- Power/b_2/template_pars_en.html"}));
    // A version has the main page and six views, seven in all, each once without a language and
    // once for ru: 14 resources, and 56 for the four versions, half of them Russian.
    QCOMPARE(raw.count("<qresource"), 4 * 14);
    QCOMPARE(raw.count("lang=\"ru\""), 4 * 7);
    // Without config_mask.xml and scripts resource 1 holds four entries.
    QCOMPARE(lines.filter(QRegularExpression("^qresource /Power/s_1.0: ")).size(), 4);

    // The fifteen outputs of every version, UTF-8 with byte-order mark.
    for (const auto& version : {qMakePair(QString("equipment"), QString("s_1.0")), qMakePair(QString("Power"), QString("A_1"))}) {
        // These are folder names, so A_1 is right here although its prefix says s_1.0.
        const QString root = tree.version(version.first, version.second);
        // No template_main.js was written for these versions. The output has to be there all the
        // same, and an empty one passes.
        QVERIFY(!tree.read(root + "/template_main_pars.js").startsWith('<'));
        for (const QString& page : pages) {
            for (const char* language : {"en", "ru"})
                QVERIFY2(!tree.output(version.first, version.second, page, language).startsWith('<'),
                         qPrintable(root + "/" + page + " " + language));
        }
    }
    // Files a version does not have must not raise warnings in a normal build.
    QCOMPARE(log.messages(QtWarningMsg), QStringList());

    // The outside check stands at the end so that the checks above also run where the tool is not
    // installed.
    const QString xmllint = QStandardPaths::findExecutable("xmllint");
    if (xmllint.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("xmllint is not installed");
    QProcess check;
    // With --noout the tool prints nothing but errors, and exit code 0 means the file is
    // well-formed XML.
    check.start(xmllint, {"--noout", qrc});
    QVERIFY(check.waitForFinished(30000));
    QCOMPARE(check.exitCode(), 0);
}

void tst_TemplateBundleBuilder::headersByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected"); // English output of every page, in the order of `pages`

    // Builds the expected pages from what a name can change: the header of the factory
    // certificate, the header of the other certificate and whether the system certificate has any
    // content. The list must keep the order of pages, or the comparison would set a page against
    // the wrong text. Without the system certificate its output is an empty text, with neither
    // header nor source.
    const auto standard = [](const char* factory, const char* certificate, bool system) {
        return QStringList{"H:header.html|S:template",
                           "H:header_base_read.html|S:ReadMode/base_read_template",
                           "H:header_base_instr.html|S:Instr/base_instr_template",
                           "H:header_base_print.html|S:PrintMode/base/base_print_template",
                           QString("H:%1|S:PrintMode/factory_cert/factory_cert_print_template").arg(factory),
                           QString("H:%1|S:PrintMode/halvern_cert/halvern_cert_print_template").arg(certificate),
                           system ? "H:header_halvern_cert_system_print.html|S:PrintMode/halvern_cert_system/"
                                    "halvern_cert_print_template"
                                  : ""};
    };
    // This name leaves the headers off the main, read and instruction pages, positions 0 to 2; its
    // print pages keep theirs.
    QStringList main = standard("header_short_factory_cert_print.html", "header_full_halvern_cert_print.html", false);
    main[0] = "S:template";
    main[1] = "S:ReadMode/base_read_template";
    main[2] = "S:Instr/base_instr_template";
    QTest::newRow("Main Table") << "Main Table" << main;
    QTest::newRow("Factory Certificate")
        << "Factory Certificate"
        << standard("header_full_factory_cert_print.html", "header_full_halvern_cert_print.html", false);
    QTest::newRow("Repair Certificate")
        << "Repair Certificate"
        << standard("header_full_repair_cert_print.html", "header_full_halvern_cert_print.html", false);
    QTest::newRow("Calibration Certificate")
        << "Calibration Certificate"
        << standard("header_short_factory_cert_print.html", "header_short_halvern_cert_print.html", false);
    QTest::newRow("System Calibration Certificate")
        << "System Calibration Certificate"
        << standard("header_short_factory_cert_print.html", "header_full_halvern_cert_print.html", true);
    // Both special cases meet in this name: the short certificate header and a filled system
    // certificate.
    QTest::newRow("Equipment") << "Equipment"
                               << standard("header_short_factory_cert_print.html",
                                           "header_short_halvern_cert_print.html", true);
    // Stands for the names without a rule of their own; the two rows after it must give the same
    // pages.
    QTest::newRow("other name") << "Power Accuracy"
                                << standard("header_short_factory_cert_print.html",
                                            "header_full_halvern_cert_print.html", false);
    // Names are compared exactly, so the lower-case form gets the page headers that Main Table
    // goes without.
    QTest::newRow("letter case") << "main table"
                                 << standard("header_short_factory_cert_print.html",
                                             "header_full_halvern_cert_print.html", false);
    // The trailing blank counts as well: it costs the name both the short certificate header and
    // the system certificate.
    QTest::newRow("blank") << "Equipment "
                           << standard("header_short_factory_cert_print.html",
                                       "header_full_halvern_cert_print.html", false);
}

void tst_TemplateBundleBuilder::headersByName()
{
    QFETCH(QString, name);
    QFETCH(QStringList, expected);

    Tree tree;
    QVERIFY(tree.writeHeaders());
    // The INI reader keeps a quoted blank.
    QVERIFY(tree.writeVersion("F", "s_1.0", "\"" + name + "\"", "s_1.0"));
    QCOMPARE(Helpers::createRCC_templates(tree.bin()), 0);
    QStringList english;
    QStringList russian;
    // Collected in the order of pages, so that a single comparison covers all seven outputs of a
    // language.
    for (const QString& page : pages) {
        english << tree.output("F", "s_1.0", page, "en");
        russian << tree.output("F", "s_1.0", page, "ru");
    }
    QCOMPARE(english, expected);
    // The tree has no string tables and the headers do not depend on the language, so both
    // languages give the same text.
    QCOMPARE(russian, expected);
    // The empty system certificate view is saved and entered all the same.
    const QStringList lines = collection(tree.templates() + "/templates.qrc");
    // One entry for English and one for Russian.
    QCOMPARE(lines.filter("halvern_cert_system").size(), 2);
}

// Follows the two kinds of placeholder through the build: {{key}} is filled from the string
// tables, [[file]] with the content of a script. Which of the two is done first differs between
// the main page and the views, and the expected texts make that order visible.
void tst_TemplateBundleBuilder::placeholders()
{
    Tree tree;
    const QString root = tree.version("F", "s_1.0");
    // No page headers are written in this test, so the outputs hold nothing but the text of their
    // sources.
    QVERIFY(tree.write(root + "/info.ini", "[info]\nname = Main Table\nversion = s_1.0\n"));
    // The version's table comes before the shared one; a name is a key's name in its section.
    QVERIFY(tree.write(root + "/en.local", "[main]\nTitle = \"Version title\"\na.b = dotted\n"
                                           "[buttons]\nList = one, two\nEmpty = \"\"\n"));
    // Title is in both tables with different texts, to show that the version's own table wins;
    // Shared can come from here alone.
    QVERIFY(tree.write(tree.bin() + "/localization/local_js_en.local",
                       "[x]\nTitle = \"Shared title\"\nShared = \"shared text\"\n"));
    // Russian tables: the version's in Windows-1251 (made by iconv), the shared one in UTF-8 with
    // its mark.
    const QString iconv = QStandardPaths::findExecutable("iconv");
    if (iconv.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("iconv is not installed");
    // The two Russian tables have different encodings, and texts from both must arrive intact in
    // the same page.
    QProcess convert;
    convert.start(iconv, {"-f", "UTF-8", "-t", "WINDOWS-1251"});
    convert.write(QString("[main]\nTitle = \"Заголовок\"\n").toUtf8());
    // The converter reads until its input ends, so without closing the channel it would not finish
    // and the wait would time out.
    convert.closeWriteChannel();
    QVERIFY(convert.waitForFinished(30000));
    QCOMPARE(convert.exitCode(), 0);
    QVERIFY(tree.write(root + "/ru.local", convert.readAllStandardOutput()));
    QVERIFY(tree.write(tree.bin() + "/localization/local_js_ru.local",
                       utf8Mark + QString("[x]\nShared = \"общий текст\"\n").toUtf8()));

    // The scripts hold placeholders themselves: a.js a key, b.js the name of a.js. What is left of
    // them in an output tells which step ran before which.
    QVERIFY(tree.write(root + "/a.js", "A({{Title}})"));
    QVERIFY(tree.write(root + "/b.js", "B[[a.js]]"));
    // The name is full of characters that mean something in a regular expression. It must be
    // matched letter by letter, so [[aXb(c)Yjs]] and [[abc.js]] stay unfilled.
    QVERIFY(tree.write(root + "/a.b(c).js", "DOT"));
    // Has the name of a script in the version folder but another content, so the read page shows
    // which folder each paste came from.
    QVERIFY(tree.write(root + "/ReadMode/a.js", "RA({{Title}})"));
    // Besides the scripts this tries an unknown key, a key with a dot and its near miss aXb, a
    // value with a comma and an empty value, which must vanish between the angle brackets.
    QVERIFY(tree.write(root + "/template.html",
                       "{{Title}} {{Shared}} {{Missing}} [[a.js]] [[b.js]] [[a.b(c).js]] [[aXb(c)Yjs]] [[abc.js]] "
                       "{{a.b}} {{aXb}} {{List}} <{{Empty}}>"));
    QVERIFY(tree.write(root + "/template_main.js", "main [[a.js]] {{Title}}"));
    // Traced for English: the version folder comes first, where a.js fills the second placeholder
    // and b.js the first, giving B[[a.js]] A({{Title}}). The ReadMode folder then turns the
    // remaining [[a.js]] into RA({{Title}}), and last the title goes in at both places.
    QVERIFY(tree.write(root + "/ReadMode/base_read_template.html", "[[b.js]] [[a.js]]"));
    QVERIFY(tree.write(root + "/PrintMode/base/base_print_template.html", "[[a.js]] [[b.js]]"));

    // The comma in List must be reported once, although several English pages are built with that
    // table.
    LogCapture log;
    QCOMPARE(Helpers::createRCC_templates(tree.bin()), 0);

    // Main page: localised before the scripts go in, so the script's placeholder stays; a
    // pasted file holding the placeholder of a file earlier in the folder's order keeps it.
    QCOMPARE(tree.output("F", "s_1.0", "template", "en"),
             QString("Version title shared text {{Missing}} A({{Title}}) B[[a.js]] DOT [[aXb(c)Yjs]] [[abc.js]] "
                     "dotted {{aXb}} one, two <>"));
    // The keys a.b, List and Empty are in the English table only and stay as placeholders: Russian
    // pages do not fall back to English texts.
    QCOMPARE(tree.output("F", "s_1.0", "template", "ru"),
             QString("Заголовок общий текст {{Missing}} A({{Title}}) B[[a.js]] DOT [[aXb(c)Yjs]] [[abc.js]] "
                     "{{a.b}} {{aXb}} {{List}} <{{Empty}}>"));
    // The main script: scripts pasted, nothing localised.
    QCOMPARE(tree.read(root + "/template_main_pars.js"), QString("main A({{Title}}) {{Title}}"));
    // A later paste folder fills what an earlier one left.
    QCOMPARE(tree.output("F", "s_1.0", "ReadMode/base_read_template", "en"),
             QString("BRA(Version title) A(Version title)"));
    // Inside a print view the scripts' placeholders are replaced.
    QCOMPARE(tree.output("F", "s_1.0", "PrintMode/base/base_print_template", "en"),
             QString("A(Version title) B[[a.js]]"));
    // The [[a.js]] that came in with b.js stays, since a.js had already had its turn and no later
    // folder offers one.
    QCOMPARE(tree.output("F", "s_1.0", "PrintMode/base/base_print_template", "ru"), QString("A(Заголовок) B[[a.js]]"));

    // The unquoted comma is reported with key and table.
    QCOMPARE(log.messages(QtWarningMsg),
             QStringList{"Helpers::LocalizationText: the value of 'buttons/List' in " + root
                         + "/en.local holds a comma outside double quotes"});

    // The table as a script object; a table without keys, or none, changes nothing.
    QString text = "{{Title}} {{List}}";
    // The function changes the text through the pointer and also returns the table. The object
    // names its keys without their sections and in sorted order, capitals first, whatever their
    // order in the file.
    QCOMPARE(Helpers::LocalizationText(&text, root + "/en.local"),
             QString("{Empty:\"\",List:\"one, two\",Title:\"Version title\",a.b:\"dotted\"}"));
    QCOMPARE(text, QString("Version title one, two"));
    QVERIFY(tree.write(root + "/empty.local", "; nothing here\n[main]\n"));
    // The earlier call filled in the text, so it needs its placeholder back before the next check.
    text = "{{Title}}";
    QCOMPARE(Helpers::LocalizationText(&text, root + "/empty.local"), QString("{}"));
    // A file that does not exist counts as a table without keys: the object is empty and the text
    // below is unchanged.
    QCOMPARE(Helpers::LocalizationText(&text, root + "/missing.local"), QString("{}"));
    QCOMPARE(text, QString("{{Title}}"));
}

// Each case stands in a block of its own, so its folder and its log capture are gone before the
// next one starts.
void tst_TemplateBundleBuilder::failures()
{
    // No template tree: no collection file, and the caller hears of it.
    {
        Tree tree;
        // The bin folder exists, so the missing templates folder is the only thing wrong.
        QVERIFY(QDir().mkpath(tree.bin()));
        LogCapture log;
        QCOMPARE(Helpers::createRCC_templates(tree.bin()), 1);
        QCOMPARE(log.messages(QtWarningMsg),
                 QStringList{"Helpers::createRCC_templates: no template folder " + tree.templates()});
        QVERIFY(!QFileInfo::exists(tree.templates() + "/templates.qrc"));
    }
    // A missing source and a missing info.ini: logged, the outputs still saved and entered
    // under the prefix the empty name and version give.
    {
        Tree tree;
        QVERIFY(tree.writeHeaders());
        QVERIFY(tree.write(tree.version("F", "v") + "/template.html", "page"));
        // The view's folder is there but its page is not, so only the source is missing.
        QVERIFY(QDir().mkpath(tree.version("F", "v") + "/ReadMode"));
        LogCapture log;
        QCOMPARE(Helpers::createRCC_templates(tree.bin()), 0);
        const QString missing = tree.version("F", "v") + "/ReadMode/base_read_template.html";
        // A missing source is a debug message, not a warning, and the run still returns 0. The
        // check is for containing, as this version lacks other sources too.
        QVERIFY(log.messages(QtDebugMsg).contains("Helpers::GetTextFile: Error open file: " + missing));
        // With no source text the page consists of its header alone.
        QCOMPARE(tree.output("F", "v", "ReadMode/base_read_template", "en"), QString("H:header_base_read.html|"));
        QCOMPARE(tree.output("F", "v", "template", "ru"), QString("H:header.html|page"));
        const QStringList lines = collection(tree.templates() + "/templates.qrc");
        // The prefix is a slash, the name, a slash and the version; with both empty that leaves
        // //, and a view adds /ReadMode to it.
        QCOMPARE(lines.value(0), QString("qresource //: template.html <- F/v/template_pars_en.html"));
        // The Russian entry reads ///ReadMode ru: and does not match this text, so one hit is
        // right.
        QCOMPARE(lines.filter("qresource ///ReadMode: ").size(), 1);
    }
    // A collection file that cannot be written.
    {
        Tree tree;
        QVERIFY(tree.writeVersion("F", "v", "F", "v"));
        // A folder at the place of the collection file makes opening it for writing fail.
        QVERIFY(QDir().mkpath(tree.templates() + "/templates.qrc"));
        LogCapture log;
        QCOMPARE(Helpers::createRCC_templates(tree.bin()), 1);
        // Just this report is counted, so warnings on other matters would not fail the test.
        QCOMPARE(log.messages(QtWarningMsg).filter("Helpers::createRCC_templates: cannot write " + tree.templates()
                                                   + "/templates.qrc").size(),
                 1);
    }
}

// Takes the builder's result through Qt's resource compiler and back, to show that the collection
// works as a bundle and that the locale picks the page.
void tst_TemplateBundleBuilder::compiledBundleServesBothLanguages()
{
    Tree tree;
    QVERIFY(tree.writeVersion("Power", "s_1.0", "Power", "s_1.0"));
    // Replaces the page written by writeVersion() with one that needs a translation, so the two
    // languages give different texts.
    QVERIFY(tree.write(tree.version("Power", "s_1.0") + "/ReadMode/base_read_template.html", "<p>{{Hello}}</p>"));
    QVERIFY(tree.write(tree.version("Power", "s_1.0") + "/en.local", "[main]\nHello = Hello\n"));
    QVERIFY(tree.write(tree.version("Power", "s_1.0") + "/ru.local", utf8Mark + QByteArray("[main]\nHello = Привет\n")));
    QCOMPARE(Helpers::createRCC_templates(tree.bin()), 0);

    const QString rcc = RCC_COMMAND;
    QProcess compile;
    // The collection file is named without a path below, so the compiler has to start in its
    // folder.
    compile.setWorkingDirectory(tree.templates());
    // With -binary the compiler makes a bundle that can be loaded at run time instead of C++
    // source.
    compile.start(rcc, {"-binary", "templates.qrc", "-o", tree.home.path() + "/bundle.rcc"});
    QVERIFY(compile.waitForFinished(60000));
    QCOMPARE(compile.exitCode(), 0);
    // Registration holds for the whole process, which is why it is undone before the test ends.
    QVERIFY(QResource::registerResource(tree.home.path() + "/bundle.rcc"));

    const auto read = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString("<missing>");
    };
    // The path is the resource prefix followed by the alias; neither the language nor the _pars_
    // file name shows in it.
    const QString path = ":/Power/s_1.0/ReadMode/base_read_template.html";
    // English by default (the program selects its language at its start), Russian under "ru".
    const QLocale before;
    // Qt chooses among resources of the same name by the default locale when the path is looked
    // up, so the locale has to be set before each read. For English no resource has a matching
    // language, and the one without a language is taken.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString english = read(path);
    QLocale::setDefault(QLocale("ru"));
    const QString russian = read(path);
    // The earlier locale comes back before the comparisons, because a failing check leaves the
    // function at once and would carry the Russian locale into whatever runs next.
    QLocale::setDefault(before);
    // The bundle is released while its file still exists; the Tree deletes the folder when the
    // function ends.
    QVERIFY(QResource::unregisterResource(tree.home.path() + "/bundle.rcc"));
    QCOMPARE(english, QString::fromUtf8("\xEF\xBB\xBF<p>Hello</p>"));
    QCOMPARE(russian, QString::fromUtf8("\xEF\xBB\xBF<p>Привет</p>"));
}

// Files, processes and resources need no window system, so the tests run with a core application.
QTEST_GUILESS_MAIN(tst_TemplateBundleBuilder)
#include "tst_TemplateBundleBuilder.moc"
