#include "Localizator.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

namespace {

const QString kSource = QStringLiteral(TESSARA_SOURCE_DIR);

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "context | source" of every entry of a catalogue that has no finished Russian text.
QStringList unfinishedEntries(const QString& catalogue)
{
    QStringList unfinished;
    QXmlStreamReader xml(readAll(catalogue));
    QString context;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const bool open = xml.attributes().value(QLatin1String("type")) == QLatin1String("unfinished");
            if (open || xml.readElementText(QXmlStreamReader::IncludeChildElements).isEmpty())
                unfinished << context + QStringLiteral(" | ") + source;
        }
    }
    if (xml.hasError())
        unfinished << QStringLiteral("%1: %2").arg(catalogue, xml.errorString());
    return unfinished;
}

// The placeholders a text hands on: $1 in the page tables, {{Key}} references, %1 of Qt.
QStringList placeholders(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\$\d+|\{\{\w+\}\}|%\d+)"));
    QSet<QString> found;
    auto matches = pattern.globalMatch(text);
    while (matches.hasNext())
        found.insert(matches.next().captured());
    QStringList sorted = found.values();
    sorted.sort();
    return sorted;
}

} // namespace

// The Russian interface: every text the program shows has a Russian text, in the Qt catalogues
// and in the localisation tables of the pages and of the program.
class tst_Catalogues : public QObject
{
    Q_OBJECT

private slots:
    void catalogueCoversTheSources_data();
    void catalogueCoversTheSources();
    void tablesPaired_data();
    void tablesPaired();
};

// The same scan as the catalogues' README asks for after a change of texts.
void tst_Catalogues::catalogueCoversTheSources_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QStringList>("sources");

    QStringList library;
    for (const char* folder : {"windows", "style", "core", "engine", "model", "report", "instruction", "accuracy",
                               "results", "acm", "waveguide", "visa", "plugins", "platform"})
        library << kSource + QLatin1Char('/') + QLatin1String(folder);
    QStringList program;
    for (const QString& name : QDir(kSource + "/app").entryList({"*.cpp", "*.h"}, QDir::Files))
        program << kSource + "/app/" + name;
    QVERIFY(!program.isEmpty());

    QTest::newRow("library") << "Tessara_MarlowCheck_ru" << library;
    QTest::newRow("program") << "Tessara_ru" << program;
}

// A text put through tr() without a Russian entry comes out of the scan as a new, unfinished
// entry of the copy; the catalogue in the tree stays as it is.
void tst_Catalogues::catalogueCoversTheSources()
{
    QFETCH(QString, catalogue);
    QFETCH(QStringList, sources);

    QTemporaryDir scratch;
    const QString copy = scratch.filePath(catalogue + ".ts");
    QVERIFY(QFile::copy(kSource + "/app/translations/" + catalogue + ".ts", copy));
    QVERIFY(QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner));

    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(QStringLiteral(LUPDATE_COMMAND),
                  QStringList{"-locations", "none", "-no-obsolete", "-target-language", "ru_RU"} + sources
                      + QStringList{"-ts", copy});
    QVERIFY(lupdate.waitForFinished(120000));
    const QString output = QString::fromUtf8(lupdate.readAll());
    QVERIFY2(lupdate.exitStatus() == QProcess::NormalExit && lupdate.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QLatin1String("source text")), qPrintable(output));

    const QStringList unfinished = unfinishedEntries(copy);
    QVERIFY2(unfinished.isEmpty(),
             qPrintable(QStringLiteral("%1 texts without Russian in %2.ts:\n  %3")
                            .arg(unfinished.size())
                            .arg(catalogue, unfinished.join(QStringLiteral("\n  ")))));
}

void tst_Catalogues::tablesPaired_data()
{
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("russian");

    QDirIterator pages(kSource + "/app/resources/templates", {"local.local"}, QDir::Files, QDirIterator::Subdirectories);
    while (pages.hasNext()) {
        const QString path = pages.next();
        const QString name = QDir(kSource + "/app/resources/templates").relativeFilePath(path);
        QTest::newRow(qPrintable(name)) << path << QString(path).replace("local.local", "local.ru.local");
    }
    for (const QString& name : QDir(kSource + "/localization").entryList({"*_en.local"}, QDir::Files)) {
        const QString path = kSource + "/localization/" + name;
        QTest::newRow(qPrintable(name)) << path << QString(path).replace("_en.local", "_ru.local");
    }
}

// Both tables hold the same keys; every Russian text is there, hands on the same placeholders
// and is not the English text left standing (names such as "APC-7" may be the same).
void tst_Catalogues::tablesPaired()
{
    QFETCH(QString, english);
    QFETCH(QString, russian);

    QVERIFY2(QFile::exists(russian), qPrintable(russian));
    const Tools::Localizator en = Tools::Localizator::fromData(readAll(english), english);
    const Tools::Localizator ru = Tools::Localizator::fromData(readAll(russian), russian);

    static const QRegularExpression englishWord(QStringLiteral("[a-z]{3,}"));
    static const QRegularExpression markup(QStringLiteral("<[^>]*>|&\\w+;"));
    QStringList faults;
    for (const QString& key : en.keys()) {
        if (!ru.contains(key)) {
            faults << QStringLiteral("no Russian text for %1").arg(key);
            continue;
        }
        const QString enText = en.localize(key);
        const QString ruText = ru.localize(key);
        if (!enText.isEmpty() && ruText.isEmpty())
            faults << QStringLiteral("empty Russian text for %1").arg(key);
        else if (placeholders(enText) != placeholders(ruText))
            faults << QStringLiteral("%1 hands on %2 in English, %3 in Russian")
                          .arg(key, placeholders(enText).join(','), placeholders(ruText).join(','));
        else if (enText == ruText && QString(enText).remove(markup).contains(englishWord))
            faults << QStringLiteral("%1 is English in the Russian table: %2").arg(key, ruText);
    }
    for (const QString& key : ru.keys()) {
        if (!en.contains(key))
            faults << QStringLiteral("%1 is only in the Russian table").arg(key);
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n  "))));
}

QTEST_MAIN(tst_Catalogues)
#include "tst_Catalogues.moc"
