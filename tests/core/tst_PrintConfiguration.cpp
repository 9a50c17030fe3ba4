/*
 * Checks how Helpers turns report XML into print modes, and how pages and report items are then
 * selected and ordered. Most tests are tables whose results are flattened to a string, so that one
 * comparison covers a whole nested structure and a failure shows it in readable form. initTestCase
 * builds a throwaway program tree and points Helpers at it, and the rows of loadSelectPrint that
 * name a print file depend on the files written there. Captured warnings are compared as a
 * complete list, so an unexpected one fails a row as surely as a missing one.
 */
#include "Helpers.h"
#include "LogCapture.h"
#include "TemporaryHome.h"
#include "VNATemplate.h"
#include "XmlFixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <vector>

// Print modes, test lists, the three forms of a print configuration, and the
// filtering of pages and report items for a print mode or a verification method.
namespace {

// Brackets and bar keep empty parts and stray blanks visible: name "Accuracy " with key "S11"
// gives "<Accuracy |S11>", a blank entry gives "<|>", and an empty list gives an empty string.
QString describe(const QList<Helpers::VNATemplateNameKey> &tests)
{
    QStringList entries;
    for (const Helpers::VNATemplateNameKey &test : tests)
        entries.append(QLatin1Char('<') + test.name + QLatin1Char('|') + test.key + QLatin1Char('>'));
    return entries.join(QLatin1Char(' '));
}

// "mode name eod=0|1 instr=0|1 <name|key> ..." per print mode, joined by "; ".
QString describe(const QVector<Helpers::VNAPrintMode> &modes)
{
    QStringList texts;
    for (const Helpers::VNAPrintMode &mode : modes) {
        // Passing all strings in one arg call fills the markers in a single pass, so a percent
        // sign in a name is not taken for a marker. The blank before the tests stays when there
        // are none, hence the trailing blank in the expected NEW_LAYOUT text. No row expects "date
        // of issue", so a mode with that flag set fails its row.
        texts.append(QStringLiteral("%1 %2 eod=%3 instr=%4 %5%6")
                         .arg(QString::number(mode.mode), mode.name, QString::number(mode.endOfDocumentEnabled),
                              QString::number(mode.isInstruction), describe(mode.tests),
                              mode.dateOfIssue ? QStringLiteral(" date of issue") : QString()));
    }
    return texts.join(QStringLiteral("; "));
}

// The root's children as "tag", "item:idd[key]" or "spacer:type:text".
QString describeChildren(const QDomElement &root)
{
    // Only direct child elements are walked; text and comments are skipped. A missing key
    // attribute reads as empty, so it looks the same as key='': both give "item:Z[]".
    QStringList children;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        if (child.tagName() == QLatin1String("item"))
            children.append(QStringLiteral("item:%1[%2]").arg(child.attribute("idd"), child.attribute("key")));
        else if (child.tagName() == QLatin1String("spacer"))
            children.append(QStringLiteral("spacer:%1:%2").arg(child.attribute("type"), child.text()));
        else
            children.append(child.tagName());
    }
    return children.join(QLatin1Char(' '));
}

// Comparing the byte count makes a short write fail like a failed open. The file is closed when
// the local QFile goes out of scope.
bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Report items for the old print form: name_template, idd and key.
const QString kOldFormItems = QStringLiteral(
    "<item name_template='Calibration Certificate' idd='Certificate'/>"
    "<item name_template='Equipment' idd='Equipment' key='E1'/>"
    "<item name_template='Accuracy' idd='Accuracy' key='S11'/>"
    "<item name_template='Main Table' idd='MainTable'/>"
    "<item name_template='Uncertainties' idd='Uncertainties'/>");

// The root element has an arbitrary name because the loader must not depend on it. TRUE in
// capitals is expected to count as true, which shows as eod=1 in the rows that load this file.
const QString kPrintConfigFile = QStringLiteral(
    "<anything><print_mode><name>FACTORY_CERT_PRINT</name><tests>MainTable</tests>"
    "<is_instruction>false</is_instruction><end_of_document_enabled>TRUE</end_of_document_enabled>"
    "</print_mode></anything>");

} // namespace

class tst_PrintConfiguration : public QObject
{
    Q_OBJECT

    // Pages read the style manager's scale, whose schemes come from the home folder.
    TemporaryHome home;

private slots:
    void initTestCase();
    void cleanupTestCase();

    void stringToPrintMode_data();
    void stringToPrintMode();
    void stringListToPrintModeVector();
    void getTestsFromString_data();
    void getTestsFromString();
    void filterAndSortTemplatesToList_data();
    void filterAndSortTemplatesToList();

    void loadSelectPrint_data();
    void loadSelectPrint();
    void loadExcelMode_data();
    void loadExcelMode();

    void getSelectMethodsInfo();
    void filterAndSortTemplatesInFile_data();
    void filterAndSortTemplatesInFile();
    void filterAndSortTemplatesInFileSizesDiffer();

private:
    QTemporaryDir m_program; // holds bin/ and Corvex/data/ beside it, as the run tree does
    // Full path of the print configuration folder, set in initTestCase and used again to complete
    // the expected warnings.
    QString m_printConfigs;
};

void tst_PrintConfiguration::initTestCase()
{
    QVERIFY(m_program.isValid());
    QDir base(m_program.path());
    m_printConfigs = m_program.filePath(QStringLiteral("Corvex/data/resource/print configs"));
    QVERIFY(base.mkpath(QStringLiteral("bin")));
    QVERIFY(base.mkpath(m_printConfigs));
    // This setting outlasts the function: the later tests find the print configurations through
    // it, starting from bin and reaching the tree beside it.
    Helpers::setProgramFolder(m_program.filePath(QStringLiteral("bin")));

    QVERIFY(writeFile(m_printConfigs + QStringLiteral("/factory v2.xml"), kPrintConfigFile.toUtf8()));
    // The expected warning names column 41, the end of the wrong closing tag: 14 characters for
    // the first tag, 12 for the second and 15 for the closing one. Changing this text means
    // changing that row too.
    QVERIFY(writeFile(m_printConfigs + QStringLiteral("/broken.xml"), "<select_print><print_mode></select_print>"));
    // Files outside the folder that a path or a link could reach.
    QVERIFY(writeFile(m_program.filePath(QStringLiteral("Corvex/data/resource/outside.xml")),
                      kPrintConfigFile.toUtf8()));
    // The link has a plain name without any path in it, so checking the name alone would let it
    // through. Its target is a valid configuration, so following it would produce a print mode
    // instead of the expected refusal.
    QVERIFY(QFile::link(m_program.filePath(QStringLiteral("Corvex/data/resource/outside.xml")),
                        m_printConfigs + QStringLiteral("/linked.xml")));
}

void tst_PrintConfiguration::cleanupTestCase()
{
    // Helpers must not keep pointing at the temporary folder, which is removed together with the
    // test object.
    Helpers::setProgramFolder(QString());
}

void tst_PrintConfiguration::stringToPrintMode_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("instruction");
    QTest::addColumn<int>("mode");

    // Tokens are compared without regard to case, but as a whole.
    QTest::newRow("maker's certificate, lower case") << "halvern_cert_print" << false << 2;
    QTest::newRow("short form") << "HALVERN_CERT_SHORT_PRINT" << false << 1;
    QTest::newRow("with uncertainties") << "HALVERN_CERT_UNC_PRINT" << false << 3;
    QTest::newRow("factory") << "FACTORY_CERT_PRINT" << false << 4;
    QTest::newRow("repair") << "Repair_Cert_Print" << false << 6;
    QTest::newRow("system") << "HALVERN_CERT_SYSTEM" << false << 7;
    QTest::newRow("factory short") << "FACTORY_CERT_SHORT_PRINT" << false << 8;
    // The flag is decisive: this token alone would give 2, with the flag it gives 5.
    QTest::newRow("instruction flag wins") << "HALVERN_CERT_PRINT" << true << 5;
    // BASE_INSTR is the name that the old print form gives to its own instruction mode. Mode 5
    // comes from the flag, not from this text.
    QTest::newRow("old instruction token is no token") << "BASE_INSTR" << false << 0;
    // Nothing is trimmed here, so one leading blank turns a known token into 0.
    QTest::newRow("blank around a token") << " HALVERN_CERT_PRINT" << false << 0;
    QTest::newRow("unknown") << "SOMETHING" << false << 0;
}

void tst_PrintConfiguration::stringToPrintMode()
{
    QFETCH(QString, token);
    QFETCH(bool, instruction);
    QFETCH(int, mode);
    QCOMPARE(Helpers::StringToPrintMode(token, instruction), mode);
}

void tst_PrintConfiguration::stringListToPrintModeVector()
{
    // Unlike StringToPrintMode, this function finds a token anywhere in the text: "mode:
    // repair_cert_print (old)" gives 6. Each text yields exactly one number in the same position,
    // with 0 for unknown or empty ones, so the result can be matched to the input by index.
    const QStringList texts{"mode: repair_cert_print (old)", "HALVERN_CERT_SHORT_PRINT", "halvern_cert_system x",
                            "HALVERN_CERT_UNC_PRINT",        "FACTORY_CERT_SHORT_PRINT", "BASE_PRINT+REPAIR_CERT_PRINT",
                            "HALVERN_CERT_PRINT",            "nothing known",           ""};
    QCOMPARE(Helpers::StringListToPrintModeVector(texts), (QVector<int>{6, 1, 7, 3, 8, 6, 2, 0, 0}));
}

void tst_PrintConfiguration::getTestsFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tests");

    // The text is split at commas and empty entries are dropped. An entry loses its outer blanks,
    // but the one between name and bracket remains, so the name here is "Accuracy Test " with a
    // trailing blank.
    QTest::newRow("blank before the bracket stays") << "Main Table, Accuracy Test [S11],,"
                                                    << "<Main Table|> <Accuracy Test |S11>";
    QTest::newRow("key trimmed, ALL") << " Equipment[ ALL ] ,Power[p1]" << "<Equipment|ALL> <Power|p1>";
    QTest::newRow("empty brackets") << "Accuracy[]" << "<Accuracy|>";
    // The first bracket supplies the key and every bracket group is cut from the name: "A[1][2]x"
    // leaves "A" and "x", joined to "Ax", with key "1".
    QTest::newRow("first bracket is the key") << "A[1][2]x" << "<Ax|1>";
    // An entry of one blank is not empty when the text is split, so it survives and is trimmed to
    // an empty name. Compare the next row, where nothing stands between the commas.
    QTest::newRow("blank entry") << "A, ,B" << "<A|> <|> <B|>";
    QTest::newRow("nothing") << ",," << "";
}

void tst_PrintConfiguration::getTestsFromString()
{
    QFETCH(QString, text);
    QFETCH(QString, tests);
    QCOMPARE(describe(Helpers::getTestsFromString(text)), tests);
}

void tst_PrintConfiguration::filterAndSortTemplatesToList_data()
{
    QTest::addColumn<QString>("tests");
    QTest::addColumn<QString>("pages"); // numbers of the pages kept, in order

    // The result follows the order of the tests, not of the pages: Equipment is page 4 and
    // MainTable is page 0.
    QTest::newRow("order of the entries") << "Equipment, MainTable" << "4 0";
    // Case is ignored for both the idd and ALL, and the pages of that idd come in their original
    // order.
    QTest::newRow("ALL takes every page of the idd, each once") << "accuracy[all]" << "1 2 3 5";
    // Page 5 has the same idd and key, but an exact key takes only the first match.
    QTest::newRow("exact key stops at the first page") << "Accuracy[s11]" << "1";
    // An entry without a key matches only a page without one. No Accuracy page has an empty key,
    // so that entry adds nothing and only page 0 is left.
    QTest::newRow("no key: the page without key") << "Accuracy, MainTable" << "0";
    QTest::newRow("named twice") << "MainTable,Accuracy[S21],MainTable" << "0 2 0";
    // ALL brings pages 1, 2, 3 and 5, where page 3 has the key ALL itself and still comes once.
    // The second entry then adds page 2 again, since repeats are avoided within an entry but not
    // between entries.
    QTest::newRow("key ALL of a page is an exact key too") << "Accuracy[ALL], Accuracy[S21]" << "1 2 3 5 2";
    QTest::newRow("nothing named") << "" << "";
}

void tst_PrintConfiguration::filterAndSortTemplatesToList()
{
    QFETCH(QString, tests);
    QFETCH(QString, pages);

    // idd and key of each page; pages 1 and 5 share idd and key.
    const QVector<QPair<QString, QString>> layout{{"MainTable", ""},  {"Accuracy", "S11"}, {"Accuracy", "S21"},
                                                  {"Accuracy", "ALL"}, {"Equipment", ""},   {"Accuracy", "S11"}};
    // Ownership stays in this vector, also for pages that the filter drops. The list holds plain
    // pointers and may contain one page twice, as in "0 2 0", so pages must not be deleted through
    // it.
    std::vector<std::unique_ptr<VNATemplate>> owned;
    QList<VNATemplate *> list;
    for (const auto &page : layout) {
        VNATemplateInfo info;
        info.idd = page.first;
        info.keyValue = page.second;
        owned.emplace_back(new VNATemplate(nullptr, nullptr, nullptr, nullptr));
        owned.back()->setTemplateInfo(info);
        list.append(owned.back().get());
    }

    // The list is changed in place.
    Helpers::filterAndSortTemplatesToList(&list, Helpers::getTestsFromString(tests));
    QStringList numbers;
    // Pages are identified by address, because pages 1 and 5 could not be told apart by idd and
    // key.
    for (VNATemplate *page : list) {
        for (size_t i = 0; i < owned.size(); ++i) {
            if (owned[i].get() == page)
                numbers.append(QString::number(i));
        }
    }
    QCOMPARE(numbers.join(QLatin1Char(' ')), pages);
}

void tst_PrintConfiguration::loadSelectPrint_data()
{
    QTest::addColumn<QString>("main");     // content of the report's main element
    QTest::addColumn<QString>("items");    // the report's items
    QTest::addColumn<QString>("modes");    // described print modes
    QTest::addColumn<QString>("warning");  // the one warning expected, if any

    // The flags here ignore case but are not trimmed: "True" and "tRUE" count as true, while "
    // true" and "true " do not. The unknown name NEW_LAYOUT is kept as mode 0, and a missing
    // end_of_document_enabled counts as off.
    const QString selectPrint = QStringLiteral(
        "<select_print>"
        "<print_mode><name>halvern_cert_print</name><tests>Main Table, Accuracy[S11]</tests>"
        "<is_instruction>false</is_instruction><end_of_document_enabled>True</end_of_document_enabled></print_mode>"
        "<print_mode><name>Instructions</name><tests>Equipment[ALL]</tests>"
        "<is_instruction>tRUE</is_instruction></print_mode>"
        "<print_mode><name>NEW_LAYOUT</name><tests/><is_instruction> true</is_instruction>"
        "<end_of_document_enabled>true </end_of_document_enabled></print_mode>"
        "</select_print>");
    const QString fromFile = QStringLiteral("4 FACTORY_CERT_PRINT eod=1 instr=0 <MainTable|>");
    const QString refused = QStringLiteral("Helpers::getPrintElement: Print configuration name refused: %1");

    // With several forms in one report the order of precedence is select_print, then print_file,
    // then the old print_mode list. This row offers all three and the next one the last two.
    QTest::newRow("select_print wins")
        << selectPrint + "<print_file>factory v2</print_file><print_mode>BASE_PRINT</print_mode>"
        << kOldFormItems
        << "2 halvern_cert_print eod=1 instr=0 <Main Table|> <Accuracy|S11>; "
           "5 Instructions eod=0 instr=1 <Equipment|ALL>; 0 NEW_LAYOUT eod=0 instr=0 "
        << "";
    QTest::newRow("print file wins over the old list")
        << "<print_file>factory v2</print_file><print_mode>BASE_PRINT</print_mode>" << kOldFormItems << fromFile
        << "";
    // The old form names no tests, so they are picked from the report's items by idd, in an order
    // set by the mode: BASE_PRINT takes Accuracy before MainTable although Equipment comes first
    // in the report. An instruction mode is added at the end, with MainTable moved to the front
    // and without Certificate and Uncertainties.
    QTest::newRow("old list")
        << "<print_mode>BASE_PRINT, HALVERN_CERT_PRINT</print_mode>"
        << kOldFormItems
        << "0 BASE_PRINT eod=0 instr=0 <Accuracy|S11> <MainTable|>; "
           "2 HALVERN_CERT_PRINT eod=1 instr=0 <Certificate|> <Equipment|E1> <Accuracy|S11> <MainTable|>; "
           "5 BASE_INSTR eod=0 instr=1 <MainTable|> <Equipment|E1> <Accuracy|S11>"
        << "";
    // The name keeps the spelling of the report. FACTORY_CERT_PRINT is dropped like NONSENSE,
    // although StringToPrintMode knows it as 4: the old list accepts fewer tokens. The short
    // certificate also leaves out Accuracy.
    QTest::newRow("old list, token in lower case, unknown tokens dropped")
        << "<print_mode>Halvern_Cert_Short_Print,,FACTORY_CERT_PRINT, NONSENSE</print_mode>"
        << kOldFormItems
        << "1 Halvern_Cert_Short_Print eod=1 instr=0 <Certificate|> <Equipment|E1> <MainTable|>; "
           "5 BASE_INSTR eod=0 instr=1 <MainTable|> <Equipment|E1> <Accuracy|S11>"
        << "";
    // A print file that cannot be used gives no print modes at all, only the warning. The marker
    // %2 is replaced by the configuration folder in the test function.
    QTest::newRow("missing print file") << "<print_file>absent</print_file>" << kOldFormItems << ""
                                        << "Helpers::loadXMLfromFile: Error opening devices.Path: %2/absent.xml";
    // This text holds two messages separated by a line break, one from the XML loader and one from
    // the Helpers function that called it.
    QTest::newRow("malformed print file") << "<print_file>broken</print_file>" << kOldFormItems << ""
                                          << "XmlLoader: %2/broken.xml refused: line 1, column 41: Opening and ending tag "
                                             "mismatch.\nHelpers::loadXMLfromFile: XML ERROR: Line 1, column 41: Opening "
                                             "and ending tag mismatch.";
    // In this and the other refused rows the warning quotes the name as the report gives it, not a
    // resolved path.
    QTest::newRow("parent folder refused") << "<print_file>../outside</print_file>" << kOldFormItems << ""
                                           << refused.arg("../outside");
    QTest::newRow("absolute path refused") << "<print_file>/etc/passwd</print_file>" << kOldFormItems << ""
                                           << refused.arg("/etc/passwd");
    QTest::newRow("link out of the folder refused") << "<print_file>linked</print_file>" << kOldFormItems << ""
                                                    << refused.arg("linked");
    QTest::newRow("parent folder name refused") << "<print_file>..</print_file>" << kOldFormItems << ""
                                                << refused.arg("..");
    // An empty print_mode element is enough to select the old form, which then consists of the
    // instruction mode alone.
    QTest::newRow("instruction list without MainTable keeps document order")
        << "<print_mode/>"
        << "<item name_template='Accuracy' idd='Accuracy' key='S21'/><item name_template='Power' idd='Power'/>"
           "<item name_template='Accuracy' idd='Accuracy' key='S11'/>"
        << "5 BASE_INSTR eod=0 instr=1 <Accuracy|S21> <Power|> <Accuracy|S11>" << "";
    // Without any of the three forms the result is empty and no warning is given, so a report need
    // not have a print configuration.
    QTest::newRow("no print form") << "<excel_mode>true</excel_mode>" << kOldFormItems << "" << "";
}

void tst_PrintConfiguration::loadSelectPrint()
{
    QFETCH(QString, main);
    QFETCH(QString, items);
    QFETCH(QString, modes);
    QFETCH(QString, warning);

    const QDomDocument report = parseXml("<report><main>" + main + "</main>" + items + "</report>");
    // Capturing starts after the report has been parsed, so only messages from loadSelectPrint are
    // counted.
    LogCapture log;
    QCOMPARE(describe(Helpers::loadSelectPrint(report.documentElement())), modes);
    const QStringList expectedWarnings =
        warning.isEmpty() ? QStringList() : QString(warning).replace("%2", m_printConfigs).split('\n');
    QCOMPARE(log.messages(QtWarningMsg), expectedWarnings);
}

void tst_PrintConfiguration::loadExcelMode_data()
{
    QTest::addColumn<QString>("main");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("true") << "<excel_mode>true</excel_mode>" << true;
    // The rule is the reverse of the one for the print mode flags: blanks and line breaks around
    // the value are trimmed, but case matters, so "True" is false.
    QTest::newRow("blanks around") << "<excel_mode> true\n</excel_mode>" << true;
    QTest::newRow("capital") << "<excel_mode>True</excel_mode>" << false;
    QTest::newRow("false") << "<excel_mode>false</excel_mode>" << false;
    QTest::newRow("missing") << "" << false;
}

void tst_PrintConfiguration::loadExcelMode()
{
    QFETCH(QString, main);
    QFETCH(bool, enabled);
    const QDomDocument report = parseXml("<report><main>" + main + "</main></report>");
    QCOMPARE(Helpers::loadExcelMode(report.documentElement()), enabled);
}

void tst_PrintConfiguration::getSelectMethodsInfo()
{
    QDomDocument report = parseXml(QStringLiteral(
        "<report><main><select_method>"
        "<method><name>Full</name><hint>All tests</hint>"
        "<tests title='Reflection'>Accuracy [S11], Accuracy[ s22 ],,MainTable</tests>"
        "<tests>Power</tests></method>"
        "<method><name>Short</name><hint/></method>"
        "</select_method></main></report>"));
    QDomElement root = report.documentElement();

    // The entry put in beforehand shows that the function appends to names instead of replacing
    // them. After the call names has three entries and hints two, so they line up by index only if
    // both start out empty.
    QStringList names{"kept"};
    QStringList hints;
    QVector<QStringList> titles;
    QVector<QVector<QStringList>> idds;
    QVector<QVector<QStringList>> keys;
    QVERIFY(Helpers::getSelectMethodsInfo(root, names, hints, titles, idds, keys));
    QCOMPARE(names, (QStringList{"kept", "Full", "Short"}));
    QCOMPARE(hints, (QStringList{"All tests", ""}));
    // The outer index is the method and the inner one its tests element. A missing title becomes
    // an empty string so that the positions still match, and a method without tests gets an empty
    // list.
    QCOMPARE(titles, (QVector<QStringList>{{"Reflection", ""}, {}}));
    // idds and keys run in parallel: method 0, group 0, entry 1 is "Accuracy" with key "s22". The
    // blank before a bracket stays in the idd, the key is trimmed but keeps its case, and the
    // empty entry between the commas is dropped.
    QCOMPARE(idds, (QVector<QVector<QStringList>>{{{"Accuracy ", "Accuracy", "MainTable"}, {"Power"}}, {}}));
    QCOMPARE(keys, (QVector<QVector<QStringList>>{{{"S11", "s22", ""}, {""}}, {}}));

    QDomDocument without = parseXml(QStringLiteral("<report><main/></report>"));
    QDomElement withoutRoot = without.documentElement();
    QVERIFY(!Helpers::getSelectMethodsInfo(withoutRoot, names, hints, titles, idds, keys));
    // A report without select_method returns false and leaves the names collected so far alone.
    QCOMPARE(names.size(), 3);
}

void tst_PrintConfiguration::filterAndSortTemplatesInFile_data()
{
    QTest::addColumn<QString>("main");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("children");

    // An empty title produces no title spacer, so the first group starts directly after main, and
    // a splitter separates the two groups. Elements that are not items, such as other, stay.
    QTest::newRow("groups after main")
        << "<main/>" << QStringList{"", "A"}
        << "other main item:Y[k] item:X[] spacer:splitter: spacer:title:A item:Z[] item:Z[]";
    QTest::newRow("titles on every group") << "<main/>" << QStringList{"First", "A"}
                                           << "other main spacer:title:First item:Y[k] item:X[] spacer:splitter: "
                                              "spacer:title:A item:Z[] item:Z[]";
    // With no main element to follow, the groups go to the very front, even before other.
    QTest::newRow("no main: groups first") << "" << QStringList{"", ""}
                                           << "item:Y[k] item:X[] spacer:splitter: item:Z[] item:Z[] other";
}

void tst_PrintConfiguration::filterAndSortTemplatesInFile()
{
    QFETCH(QString, main);
    QFETCH(QStringList, titles);
    QFETCH(QString, children);

    // Matching is case-sensitive here, unlike in filterAndSortTemplatesToList: the item with key K
    // and the one with idd x are removed. A missing key equals an empty one, so both Z items match
    // the single entry for Z, and all matches are kept, not just the first.
    QDomDocument report = parseXml(QStringLiteral(
        "<report><other/>%1"
        "<item idd='Z'/><item idd='X'/><item idd='Unnamed'/><item key='k'/><item idd='Y' key='k'/>"
        "<item idd='Y' key='K'/><item idd='x'/><item idd='Z' key=''/></report>")
                                       .arg(main));
    QDomElement root = report.documentElement();
    // Each group pairs idds and keys by position: Y goes with "k" and X with an empty key. Y
    // therefore comes before X, although X is earlier in the report.
    const QVector<QStringList> idds{{"Y", "X"}, {"Z"}};
    const QVector<QStringList> keys{{"k", ""}, {""}};
    QVERIFY(Helpers::filterAndSortTemplatesInFile(root, titles, idds, keys));
    QCOMPARE(describeChildren(root), children);
}

void tst_PrintConfiguration::filterAndSortTemplatesInFileSizesDiffer()
{
    QDomDocument report = parseXml(QStringLiteral("<report><main/><item idd='A'/><item idd='B'/></report>"));
    QDomElement root = report.documentElement();
    const QString before = report.toString();
    // Two titles against one group, and in the next call one group without keys. The counts must
    // be checked before the first change, because the comparison at the end expects the report to
    // be untouched, item B included.
    QVERIFY(!Helpers::filterAndSortTemplatesInFile(root, {"", ""}, {{"A"}}, {{""}}));
    QVERIFY(!Helpers::filterAndSortTemplatesInFile(root, {""}, {{"A"}}, {}));
    QCOMPARE(report.toString(), before);
}

QTEST_MAIN(tst_PrintConfiguration)
#include "tst_PrintConfiguration.moc"
