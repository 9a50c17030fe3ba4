/*
 * Follows text tables from bytes to web page: a LocalizationCore is given a folder and a language
 * and hands back a Localizator, which looks up keys, fills {{key}} references in a text and writes
 * itself out as a JSON literal. Tests that need exact table contents skip the core and parse bytes
 * with Localizator::fromData. Tests that use a core build their own, so no folder or language
 * carries over. Expected log messages are announced with ignoreMessage before the call that logs
 * them, and QtTest fails a test whose announced message never comes.
 */
#include "LocalizationCore.h"
#include "Localizator.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QWebFrame>
#include <QWebPage>
#include <QtTest>

#include <memory>

namespace {

// The macro must expand to a string literal, because the compiler joins it to "/localization".
const QString kTables = QStringLiteral(TESSARA_TEST_DATA_DIR "/localization");

// Puts the UTF-8 byte-order mark in front, which makes the reader decode the table as UTF-8.
// Without it the bytes would be taken for Windows-1251 and a word such as «ёж» would come out
// garbled.
QByteArray utf8Table(const QString& text)
{
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

// Loads `html` into `page` and waits until it has loaded.
bool loadPage(QWebPage& page, const QString& html)
{
    // The spy has to exist before setHtml, which may finish loading before it returns.
    QSignalSpy loaded(&page, &QWebPage::loadFinished);
    page.mainFrame()->setHtml(html);
    // The count is checked first because wait() only notices signals that arrive after it starts;
    // a load already finished would cost five seconds and then count as failed.
    return loaded.count() > 0 || loaded.wait(5000);
}

} // namespace

class tst_Localization : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls a slot ending in _data to fill a table, then runs the slot of the same name
    // once for each row.
    void namedTables_data()
    {
        // The locale travels as an int and is cast back in the test, so the enum needs no metatype
        // declaration.
        QTest::addColumn<int>("locale");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");

        QTest::newRow("en quoted") << int(Tools::English) << "ShortName" << "Output power";
        QTest::newRow("en unquoted") << int(Tools::English) << "Greeting" << "Hello";
        // The expected text is: He said "stop", then left\right; a=b. Neither the comma nor the
        // second equals sign may end the value.
        QTest::newRow("en escapes, commas, equals")
            << int(Tools::English) << "Tricky" << "He said \"stop\", then left\\right; a=b";
        QTest::newRow("en line break") << int(Tools::English) << "Multi" << "line one\nline two";
        QTest::newRow("en trimmed") << int(Tools::English) << "Unquoted" << "spaced value";
        // Placeholders such as $1 are left for the caller; a lookup does not fill them in.
        QTest::newRow("en placeholders kept") << int(Tools::English) << "Placeholder" << "Port $1 & $2";
        QTest::newRow("ru quoted") << int(Tools::Russian) << "ShortName" << QString::fromUtf8("Выходная мощность");
        QTest::newRow("ru unquoted") << int(Tools::Russian) << "Greeting" << QString::fromUtf8("Здравствуйте");
        QTest::newRow("ru escapes")
            << int(Tools::Russian) << "Tricky" << QString::fromUtf8("Он сказал \"стоп\", потом ушёл\\направо; a=b");
        QTest::newRow("ru line break") << int(Tools::Russian) << "Multi" << QString::fromUtf8("строка один\nстрока два");
    }

    void namedTables()
    {
        QFETCH(int, locale);
        QFETCH(QString, key);
        QFETCH(QString, text);

        Tools::LocalizationCore core;
        core.setLocalizationDirectory(kTables);
        core.setLocale(Tools::Locale(locale));
        // The locale string is upper case, while table files carry a lower-case suffix: "sample"
        // in English is read from sample_en.local.
        QCOMPARE(core.getLocaleString(), locale == Tools::Russian ? QString("RU") : QString("EN"));

        QCOMPARE(core.getLocalizatorFromFile("sample").localize(key), text);
        // The create variant returns an object that the caller must delete, hence the unique_ptr.
        // It has to give the same text as the get variant above.
        std::unique_ptr<Tools::Localizator> owned(core.createLocalizatorFromFile("sample"));
        QVERIFY(owned);
        QCOMPARE(owned->localize(key), text);
    }

    // Tables without a byte-order mark are Windows-1251 text.
    void tableWithoutByteOrderMarkIsWindows1251()
    {
        QTemporaryDir dir;
        // The _ru suffix matches the locale set below; "legacy" in Russian resolves to this name.
        QFile file(dir.filePath("legacy_ru.local"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QTextCodec::codecForName("Windows-1251")->fromUnicode(
            QString::fromUtf8("[main]\r\nTitle = \"Проверка, этап 2\"\r\n")));
        // Closing flushes the buffered bytes, so the core does not find an empty or partial table.
        file.close();

        Tools::LocalizationCore core;
        core.setLocalizationDirectory(dir.path());
        core.setLocale(Tools::Russian);
        QCOMPARE(core.getLocalizatorFromFile("legacy").localize("Title"), QString::fromUtf8("Проверка, этап 2"));
    }

    void templateTablesFollowTheLanguage_data()
    {
        QTest::addColumn<int>("locale");
        QTest::addColumn<QString>("fullName");
        QTest::newRow("en") << int(Tools::English) << "Reflection accuracy test";
        QTest::newRow("ru") << int(Tools::Russian) << QString::fromUtf8("Точность измерения отражения");
    }

    void templateTablesFollowTheLanguage()
    {
        QFETCH(int, locale);
        QFETCH(QString, fullName);
        Tools::LocalizationCore core;
        core.setLocale(Tools::Locale(locale));
        // Both rows use the same two paths, so the language alone decides the text. No
        // localization directory is set, because these calls bring their own location.
        QCOMPARE(core.getLocalizatorFromResource(":/Family/s_1.0/").localize("FullName"), fullName);
        QCOMPARE(core.getLocalizatorFromDirectory(TESSARA_TEST_DATA_DIR "/template").localize("FullName"), fullName);
    }

    void missingTablesAndKeys()
    {
        // No locale is set: a new core starts in English, which is why the names below end in _en.
        Tools::LocalizationCore core;
        core.setLocalizationDirectory(kTables);

        // A missing table is an optional one: debug lines, not warnings.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("getLocalizatorFromFile: no table .*nothing_en\\.local"));
        // An absent table gives an empty Localizator, not a failure: references stay as written,
        // the JSON is {} and a key is returned as its own text.
        const Tools::Localizator missing = core.getLocalizatorFromFile("nothing");
        QVERIFY(missing.isEmpty());
        QCOMPARE(missing.localizeText("{{ShortName}}"), QString("{{ShortName}}"));
        QCOMPARE(missing.toJsonStringFormat(), QString("{}"));
        // An unknown key is only a debug line in an empty table, but a warning in a loaded one, as
        // with NoSuchKey below.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("localize: no text for \"ShortName\" in an empty table"));
        QCOMPARE(missing.localize("ShortName"), QString("ShortName"));

        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("getLocalizatorFromResource: no table :/Nothing/s_1.0/local.local"));
        QVERIFY(core.getLocalizatorFromResource(":/Nothing/s_1.0").isEmpty());

        const Tools::Localizator sample = core.getLocalizatorFromFile("sample");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("localize: no text for \"NoSuchKey\" in .*sample_en\\.local"));
        QCOMPARE(sample.localize("NoSuchKey"), QString("NoSuchKey"));

        // A table that is there and cannot be read stays a warning (a folder in its place).
        QTemporaryDir folder;
        QVERIFY(QDir(folder.path()).mkpath("unreadable_en.local"));
        // The folder can be changed on a core already in use; the next lookup goes to the new one.
        core.setLocalizationDirectory(folder.path());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("getLocalizatorFromFile: cannot read table .*unreadable_en\\.local"));
        QVERIFY(core.getLocalizatorFromFile("unreadable").isEmpty());
    }

    // Bad lines are reported with their line number; the rest of the table is read.
    void malformedLinesAreSkipped()
    {
        Tools::LocalizationCore core;
        core.setLocalizationDirectory(kTables);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("broken_en\\.local, line 3: not a \"key = value\" line"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("broken_en\\.local, line 4: missing closing quote"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("broken_en\\.local, line 5: key \"Good\" repeated"));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("broken_en\\.local, line 6: unterminated section name"));
        const Tools::Localizator table = core.getLocalizatorFromFile("broken");
        // Keys keep table order; sorted, "After" would come first. A value without its closing
        // quote is reported but still stored, and the repeated key takes a single place.
        QCOMPARE(table.keys(), (QStringList{"Good", "Open", "After"}));
        QCOMPARE(table.localize("Good"), QString("kept"));
        QCOMPARE(table.localize("Open"), QString("no closing quote"));
        QCOMPARE(table.localize("After"), QString("still read"));
    }

    void localizeText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("inside a text") << "<h1>{{ShortName}}</h1>" << "<h1>Output power</h1>";
        QTest::newRow("twice, adjacent") << "{{Greeting}}{{Greeting}}" << "HelloHello";
        QTest::newRow("unknown key stays for the next table") << "{{Nope}} {{Greeting}}" << "{{Nope}} Hello";
        // Only the inner double braces form the reference, so one brace is left on either side:
        // "{" + "Hello" + "}".
        QTest::newRow("extra braces around") << "{{{Greeting}}}" << "{Hello}";
        QTest::newRow("unterminated") << "{{Greeting" << "{{Greeting";
        // Replacement is a single pass. A second one would turn the result into "Hello", and a
        // text that refers to itself would never settle.
        QTest::newRow("inserted text is not scanned again") << "{{Self}}" << "{{Greeting}}";
        QTest::newRow("no references") << "plain" << "plain";
    }

    void localizeText()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        const Tools::Localizator table = Tools::Localizator::fromData(
            utf8Table("[main]\r\nShortName = \"Output power\"\r\nGreeting = Hello\r\nSelf = \"{{Greeting}}\"\r\n"),
            "inline");
        QCOMPARE(table.localizeText(text), expected);
    }

    // The literal goes into a page's script element as it is; a page evaluates it to an
    // object with the same keys and texts, and the rest of the script still runs.
    void jsonLiteralEvaluatesInAPage()
    {
        // Each part could break a script in its own way: quotes and backslashes end or alter the
        // literal, </script> closes the element, and U+2028 and U+2029 count as line ends in older
        // JavaScript strings.
        const QString awkward = QString::fromUtf8("a \"quoted\" \\ back\\slash, ' single </script><script>window.hacked=1</script>"
                                                  " <!-- x --> \u2028line\u2029para «ёж» & $1");
        QString quoted = awkward;
        // Backslashes must be doubled first. The other way round, the backslash just added before
        // a quote would itself be doubled and the quote would end the value early.
        quoted.replace("\\", "\\\\").replace("\"", "\\\"");
        // The doubled backslashes leave \n, \r and \t as two characters in the table, so the table
        // reader has to turn them into control characters.
        const QString source = QStringLiteral("[main]\r\nAwkward = \"%1\"\r\nMulti = \"one\\ntwo\\r\\nthree\\ttab\"\r\n"
                                              "Empty = \"\"\r\n[other]\r\nShortName = Output power\r\n")
                                   .arg(quoted);
        const Tools::Localizator table = Tools::Localizator::fromData(utf8Table(source), "inline");
        QCOMPARE(table.localize("Awkward"), awkward);

        const QString json = table.toJsonStringFormat();
        QWebPage page;
        QVERIFY(loadPage(page, "<html><body><script>var qt_LOCALIZATION = " + json
                                   + ";\nvar after = 42;</script></body></html>"));
        QWebFrame* frame = page.mainFrame();
        // The value 42 shows that the script ran to its end; a </script> let through from the text
        // would have cut it off before this assignment.
        QCOMPARE(frame->evaluateJavaScript("after").toInt(), 42);
        QVERIFY(frame->evaluateJavaScript("window.hacked").isNull());

        // Keys from [main] and [other] end up in one flat object without their section names, and
        // an empty value is still an entry.
        const QVariantMap expected{{"Awkward", awkward}, {"Multi", "one\ntwo\r\nthree\ttab"}, {"Empty", ""},
                                   {"ShortName", "Output power"}};
        QCOMPARE(frame->evaluateJavaScript("qt_LOCALIZATION").toMap(), expected);
        // It is JSON as well.
        QCOMPARE(frame->evaluateJavaScript("JSON.parse(" + Tools::toScriptStringLiteral(json) + ")").toMap(), expected);
    }
};

// Creates the application object that QWebPage depends on, then runs the slots.
QTEST_MAIN(tst_Localization)
#include "tst_Localization.moc"
