// The command line: every switch as a whole argument, value switches by the start of one
// argument, and which start each line asks for.

#include "LaunchOptions.h"

#include <QtTest>

// Feeds argument lists to LaunchOptions::fromArguments and turns the result back into a list of
// words, which must equal the row's expected list. Because the whole list is compared, a row also
// states which fields must stay unset: a surplus word fails it just as a missing one does. The
// test needs no application object, so it runs with the appless main.
class tst_LaunchOptions : public QObject
{
    Q_OBJECT

private slots:
    void switches_data();
    void switches();
};

void tst_LaunchOptions::switches_data()
{
    QTest::addColumn<QStringList>("arguments");
    // What the line sets, as "name=value" words for the fields that differ from an empty line.
    QTest::addColumn<QStringList>("expected");

    // Blanks, brackets and Cyrillic letters must come through the value switch unchanged, since
    // the path is compared character by character.
    const QString cyrillic = QStringLiteral("/home/инженер/Отчёты за март/ZN1103_21000001_(15_03_2026).orf");

    QTest::newRow("nothing") << QStringList{} << QStringList{};
    QTest::newRow("debug") << QStringList{"-debug"} << QStringList{"debug"};
    QTest::newRow("debug as a prefix") << QStringList{"-debugging"} << QStringList{};
    QTest::newRow("debug inside") << QStringList{"x-debug"} << QStringList{};
    // The expected list holds webDebug alone, so this switch must not turn on plain debug as well.
    QTest::newRow("web debug") << QStringList{"-web_debug"} << QStringList{"webDebug"};
    QTest::newRow("web debug, wrong case") << QStringList{"-WEB_DEBUG"} << QStringList{};
    QTest::newRow("debug values") << QStringList{"-debug", "-mode:factory_brim", "-RU", "-demo"}
                                  << QStringList{"debug", "config=factory_brim", "russian", "demo"};
    QTest::newRow("first -mode: counts") << QStringList{"-mode:TEST", "-mode:repair"} << QStringList{"config=TEST"};
    QTest::newRow("-RU as a prefix") << QStringList{"-RUS"} << QStringList{};
    // The path ends in text that looks like a switch, yet "russian" is absent: the text after the
    // colon is data and is not searched for switches.
    QTest::newRow("-RU inside a path") << QStringList{"-rm", "-open:/r/-RU.orf"}
                                       << QStringList{"single", "path=/r/-RU.orf", "opens"};
    QTest::newRow("-demo as a prefix") << QStringList{"-demonstration"} << QStringList{};
    // -EN adds no word of its own to the expected list.
    QTest::newRow("file association") << QStringList{"-EN", "-rm", "-open:" + cyrillic}
                                      << QStringList{"single", "path=" + cyrillic, "opens"};
    // Without -rm the path is dropped, so no "path=" word appears. The line still counts as a
    // single action, but one with nothing to do.
    QTest::newRow("-open: without -rm") << QStringList{"-open:/r/a.orf"} << QStringList{"single", "nothing"};
    // The bare switch sets a field of its own, and opensReport() is true although there is no
    // path.
    QTest::newRow("-open alone asks for the file") << QStringList{"-open"} << QStringList{"single", "open", "opens"};
    QTest::newRow("-rm without -open:") << QStringList{"-rm"} << QStringList{"single", "nothing"};
    QTest::newRow("new report of a type") << QStringList{"-new", "-type:ZN1103"}
                                          << QStringList{"single", "new", "type=ZN1103"};
    QTest::newRow("new report without a type") << QStringList{"-new"} << QStringList{"single", "new"};
    // A type does not ask for a start by itself; it is kept, but hasAction() stays false until
    // -new or an opening switch joins it.
    QTest::newRow("type alone") << QStringList{"-type:ZN1103"} << QStringList{"single", "type=ZN1103", "nothing"};
    // Both requests stay recorded in the fields; opensReport() is what tells the caller that the
    // path wins.
    QTest::newRow("path and new: the path opens") << QStringList{"-new", "-type:ZN1103", "-rm", "-open:/r/a b.orf"}
                                                  << QStringList{"single", "new", "type=ZN1103", "path=/r/a b.orf", "opens"};
    QTest::newRow("-new split over two arguments") << QStringList{"-ne", "w"} << QStringList{};
    QTest::newRow("-new as a prefix") << QStringList{"-newer"} << QStringList{};
    // A value is read from the same argument as its switch, so the next argument is not taken as
    // the type.
    QTest::newRow("-type without a colon") << QStringList{"-type", "ZN1103"} << QStringList{};
    QTest::newRow("-open inside another argument") << QStringList{"x-open:/r/a.orf", "-rm"}
                                                   << QStringList{"single", "nothing"};
    QTest::newRow("resource tool") << QStringList{"-RCC"} << QStringList{"rcc"};
    QTest::newRow("equipment tool") << QStringList{"-debug", "-EQP"} << QStringList{"debug", "eqp"};
    QTest::newRow("tools as prefixes") << QStringList{"-RCCX", "-EQP1"} << QStringList{};
    QTest::newRow("unknown switches") << QStringList{"-x", "--debug", "/debug"} << QStringList{};
}

void tst_LaunchOptions::switches()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, expected);

    const LaunchOptions options = LaunchOptions::fromArguments(arguments);
    // The words are added in the fixed order of the checks below, not in the order of the command
    // line, so expected lists must follow this order.
    QStringList set;
    if (options.debug)
        set << "debug";
    if (options.webDebug)
        set << "webDebug";
    // The name is looked at only when the flag says it was given, so a default name would not show
    // up in rows without -mode:.
    if (options.configNameGiven)
        set << "config=" + options.configName;
    if (options.russian)
        set << "russian";
    if (options.demo)
        set << "demo";
    if (options.singleAction)
        set << "single";
    if (options.open)
        set << "open";
    if (options.newReport)
        set << "new";
    if (!options.reportType.isEmpty())
        set << "type=" + options.reportType;
    if (!options.reportPath.isEmpty())
        set << "path=" + options.reportPath;
    if (options.opensReport())
        set << "opens";
    // This word is derived from two results: the line asks for a single action, but hasAction()
    // finds none to carry out.
    if (options.singleAction && !options.hasAction())
        set << "nothing";
    if (options.createRcc)
        set << "rcc";
    if (options.createEqp)
        set << "eqp";
    QCOMPARE(set, expected);
}

QTEST_APPLESS_MAIN(tst_LaunchOptions)
#include "tst_LaunchOptions.moc"
