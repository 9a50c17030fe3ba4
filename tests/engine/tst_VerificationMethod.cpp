/*
 * Checks how a choice of verification methods is read from XML, written back and split into test
 * entries. Most cases are table rows that pair an input with its exact output, so they also fix
 * the order of the written elements and the normal form of the text. Reading is more tolerant than
 * writing: blanks, child order and the case of a flag may vary on input but come out in one form.
 * The last test compares the entry splitting with Python and pcre2grep, run as separate processes.
 */
#include "FindPython.h"
#include "OutsideTool.h"
#include "VerificationMethod.h"
#include "XmlFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The element written for what `xml` reads, as compact text.
QString roundTrip(const QString& xml)
{
    const QDomDocument source = parseXml(xml);
    // The report document just gives the writer something to create elements in; it does not
    // appear in the result.
    return compactXml(writeSelectMethods(parseSelectMethods(source.documentElement()), parseXml("<report/>")));
}

// "name|key;name|key" of the entries of a tests text.
QString entriesText(const QList<TestEntry>& entries)
{
    // The bar is written even when the key is empty, so an entry without a key shows as "A|" and
    // an entry with neither name nor key as "|".
    QStringList parts;
    for (const TestEntry& entry : entries)
        parts.append(entry.name + QLatin1Char('|') + entry.key);
    return parts.join(QLatin1Char(';'));
}

} // namespace

class tst_VerificationMethod : public QObject
{
    Q_OBJECT

private slots:
    void readAndWriteBack_data();
    void readAndWriteBack();
    void writtenChildOrder();
    void entryList_data();
    void entryList();
    void entryListsAsOutsideRegexEnginesSplitThem();
};

void tst_VerificationMethod::readAndWriteBack_data()
{
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("written");

    // Option a is given as 1 and then as 3, and 3 is kept. The option without a name attribute is
    // stored under "noname", and the empty tests element survives as a group of its own.
    QTest::newRow("child order, options sorted, later option wins, noname")
        << "<select_method><method><options><options name='b'>2</options><options name='a'>1</options>"
           "<options>x</options><options name='a'>3</options></options><tests title='T'>A, B[1]</tests>"
           "<hint>H</hint><name>N</name><tests/></method></select_method>"
        << "<select_method><method><name>N</name><hint>H</hint><tests title=\"T\">A, B[1]</tests><tests/>"
           "<options><options name=\"a\">3</options><options name=\"b\">2</options>"
           "<options name=\"noname\">x</options></options></method></select_method>";
    // The value is recognised in any case and written in lower case. The method has no hint, yet
    // an empty hint element is written for it.
    QTest::newRow("must_rerun in capitals")
        << "<select_method must_rerun='TRUE'><method><name>N</name></method></select_method>"
        << "<select_method must_rerun=\"true\"><method><name>N</name><hint/></method></select_method>";
    // The value need only contain the word: "xtruex" counts as true and is written back as plain
    // "true".
    QTest::newRow("must_rerun containing true")
        << "<select_method must_rerun='xtruex'><method/></select_method>"
        << "<select_method must_rerun=\"true\"><method><name/><hint/></method></select_method>";
    QTest::newRow("must_rerun false is left out")
        << "<select_method must_rerun='false'><method><name>N</name></method></select_method>"
        << "<select_method><method><name>N</name><hint/></method></select_method>";
    // A nested choice takes precedence when reading: the outer tests A and the option k are lost,
    // while the inner method keeps its own tests.
    QTest::newRow("nested choice: tests and options are dropped")
        << "<select_method><method><name>N</name><tests>A</tests><select_method must_rerun='True'><method>"
           "<name>S</name><tests>B[2]</tests></method></select_method><options><options name='k'>v</options>"
           "</options></method></select_method>"
        << "<select_method><method><name>N</name><hint/><select_method must_rerun=\"true\"><method><name>S</name>"
           "<hint/><tests>B[2]</tests></method></select_method></method></select_method>";
    // Two commas in a row give no entry, and the comma in D[1,2] belongs to the key, so three
    // entries remain.
    QTest::newRow("entries written with their keys, blanks gone")
        << "<select_method><method><name>N</name><tests> A ,B [ 1 ],,D[1,2] </tests></method></select_method>"
        << "<select_method><method><name>N</name><hint/><tests>A, B[1], D[1,2]</tests></method></select_method>";
    // When name occurs twice the first one counts, and a child of the choice that is not called
    // method is skipped.
    QTest::newRow("other children and methods of other names are ignored")
        << "<select_method><choice/><method><name>N</name><name>second</name><hint>H</hint><extra/></method>"
           "</select_method>"
        << "<select_method><method><name>N</name><hint>H</hint></method></select_method>";
}

void tst_VerificationMethod::readAndWriteBack()
{
    QFETCH(QString, read);
    QFETCH(QString, written);
    QCOMPARE(roundTrip(read), written);
}

// A method that has everything is written name, hint, groups, nested choice, options.
void tst_VerificationMethod::writtenChildOrder()
{
    VerificationMethod sub;
    sub.name = "S";
    VerificationMethod method;
    method.name = "N";
    // Set so that the expected text can show that it does not reach the XML.
    method.localizedName = "never written";
    method.hint = "H";
    method.options.insert("z", "1");
    // An empty title leaves the title attribute out, and an empty key leaves the brackets out: A
    // is written bare, B as B[S21].
    method.groups.append({"", {{"A", ""}, {"B", "S21"}}});
    // The writer puts out tests and options beside a nested choice, whereas reading drops them in
    // that case. A method like this one would not survive being written and read back.
    method.subMethods.methods.append(sub);
    QCOMPARE(compactXml(writeVerificationMethod(method, parseXml("<report/>"))),
             QString("<method><name>N</name><hint>H</hint><tests>A, B[S21]</tests><select_method><method><name>S</name>"
                     "<hint/></method></select_method><options><options name=\"z\">1</options></options></method>"));
}

void tst_VerificationMethod::entryList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entries");

    QTest::newRow("names and a key") << "A, B[1]" << "A|;B|1";
    QTest::newRow("comma inside brackets") << "D[1,2]" << "D|1,2";
    // Nothing stands between the commas, so that part is dropped. In the next row a blank stands
    // there, and the part is kept as an entry with empty name and key.
    QTest::newRow("two commas") << "A,,B" << "A|;B|";
    QTest::newRow("blank between commas") << "A, ,B" << "A|;|;B|";
    QTest::newRow("blanks inside brackets") << "B[ 1 ]" << "B|1";
    QTest::newRow("blank before the bracket") << "X [k]" << "X|k";
    QTest::newRow("empty brackets") << "E[]" << "E|";
    // Both bracket groups are cut out of the name, which leaves Fx, but only the first one
    // supplies the key.
    QTest::newRow("two bracket groups: the first is the key") << "F[1]x[2]" << "Fx|1";
    QTest::newRow("line breaks") << "\n  A,\n  B[S11]\n" << "A|;B|S11";
    QTest::newRow("empty text") << "" << "";
}

void tst_VerificationMethod::entryList()
{
    QFETCH(QString, text);
    QFETCH(QString, entries);
    QCOMPARE(entriesText(parseTestEntries(text)), entries);
}

// Python's re and PCRE2 split the texts at the same commas and find the same keys.
void tst_VerificationMethod::entryListsAsOutsideRegexEnginesSplitThem()
{
    const QString python = findPython();
    const QString pcre2grep = QStandardPaths::findExecutable("pcre2grep");
    if (python.isEmpty() || pcre2grep.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("python3 or pcre2grep is not installed (scripts/bootstrap installs pcre2-utils)");
    const QStringList texts{"A, B[1]", "D[1,2]", "A,,B", "A, ,B", "B[ 1 ]", "X [k]", "E[], F[a,b,c], G", "F[1]x[2]"};

    // The raw parts of Python's re.split, each with its first bracket group.
    QProcess script;
    // The pattern splits at a comma unless a closing bracket follows it with no other bracket in
    // between. In D[1,2] the rest "2]" matches that exception, so the text stays whole. Empty
    // parts are removed before trimming, which is why a blank part still counts.
    script.start(python, {"-c", "import json, re, sys\n"
                                "out = []\n"
                                "for text in json.load(sys.stdin):\n"
                                "    parts = [p for p in re.split(r',(?![^][]*\\])', text) if p]\n"
                                "    keys = []\n"
                                "    for p in parts:\n"
                                "        m = re.search(r'(\\[)([^\\]]*)(\\])', p.strip())\n"
                                "        keys.append(m.group(2).strip() if m else '')\n"
                                "    out.append(';'.join(re.sub(r'(\\[)([^\\]]*)(\\])', '', p.strip()).strip()\n"
                                "                        + '|' + k for p, k in zip(parts, keys)))\n"
                                "print(json.dumps(out))\n"});
    script.write(QJsonDocument(QJsonArray::fromStringList(texts)).toJson());
    // The script reads its input to the end, so it would wait forever if the channel stayed open.
    script.closeWriteChannel();
    QVERIFY(script.waitForFinished(10000));
    const QJsonArray fromPython = QJsonDocument::fromJson(script.readAllStandardOutput()).array();
    // Guards the indexing below, and also catches a script that failed, since unreadable output
    // gives an empty array.
    QCOMPARE(fromPython.size(), texts.size());

    for (int i = 0; i < texts.size(); ++i) {
        const QString text = texts.at(i);
        QCOMPARE(entriesText(parseTestEntries(text)), fromPython.at(i).toString());

        // PCRE2 finds the separators at the offsets where the program splits.
        QProcess grep;
        // Prints one line per match, with offset and length separated by a comma. For "A,,B" these
        // are "1,1" and "2,1", which gives the parts A, an empty one and B.
        grep.start(pcre2grep, {"--file-offsets", ",(?![^][]*\\])"});
        // The offsets count bytes. The texts are plain ASCII, so they serve as character positions
        // too.
        grep.write(text.toUtf8() + "\n");
        grep.closeWriteChannel();
        QVERIFY(grep.waitForFinished(10000));
        QStringList parts;
        int from = 0;
        for (const QString& line : QString::fromUtf8(grep.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            const int offset = line.section(',', 0, 0).toInt();
            parts.append(text.mid(from, offset - from));
            // Steps over the comma itself, which is one character long.
            from = offset + 1;
        }
        // The rest after the last comma; with no match at all, as for D[1,2], this is the whole
        // text.
        parts.append(text.mid(from));
        // Removes empty parts as the parser does. A part made of a blank is not empty and stays.
        parts.removeAll(QString());
        // Compares just the number of parts; names and keys were already compared with Python's
        // above.
        QCOMPARE(parts.size(), parseTestEntries(text).size());
    }
}

QTEST_GUILESS_MAIN(tst_VerificationMethod)
#include "tst_VerificationMethod.moc"
