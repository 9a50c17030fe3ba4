// The authored template folders against the family table (app/resources/templates/families.json):
// identity, text encodings, the files every version carries, the step functions, the family
// kinds, and the page scripts parsed as ECMAScript 5 (what the page engine runs).
#include "OutsideTool.h"
#include "VNATemplateInfo.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTextCodec>
#include <QtTest>

namespace {

const QString kTemplates = QStringLiteral(TESSARA_SOURCE_DIR "/app/resources/templates");

// Files every version carries; `true` where a Russian variant stands beside the file.
const QList<QPair<QString, bool>> kVersionFiles{
    {"info.ini", false},
    {"local.local", true},
    {"script.js", false},
    {"script_demo.js", false},
    {"template.html", true},
    {"template_main.js", false},
    {"Instr/base_instr_template.html", true},
    {"ReadMode/base_read_template.html", true},
    {"PrintMode/base/base_print_template.html", true},
    {"PrintMode/halvern_cert/halvern_cert_print_template.html", true},
    {"PrintMode/factory_cert/factory_cert_print_template.html", true},
};

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QJsonArray families()
{
    return QJsonDocument::fromJson(readAll(kTemplates + "/families.json")).object().value("families").toArray();
}

// The registry entry of one version, with the family's fields beside it.
QJsonObject registryVersion(const QString& family, const QString& version)
{
    for (const QJsonValue& f : families()) {
        if (f.toObject().value("name").toString() != family)
            continue;
        for (const QJsonValue& v : f.toObject().value("versions").toArray()) {
            QJsonObject entry = v.toObject();
            if (entry.value("version").toString() == version) {
                const QJsonObject fields = f.toObject();
                entry.insert("shortName", fields.value("shortName"));
                entry.insert("fullName", fields.value("fullName").toString(fields.value("shortName").toString()));
                return entry;
            }
        }
    }
    return QJsonObject();
}

QString russianVariant(const QString& path)
{
    const int dot = path.lastIndexOf('.');
    return path.left(dot) + ".ru" + path.mid(dot);
}

// Decodes `bytes` with `codecName`; false when a byte sequence is not valid in it.
bool decodes(const QByteArray& bytes, const char* codecName, QString* text)
{
    QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
    *text = QTextCodec::codecForName(codecName)->toUnicode(bytes.constData(), bytes.size(), &state);
    return state.invalidChars == 0;
}

// The quoted or plain value of `key` in an INI text.
QString iniValue(const QString& text, const QString& key)
{
    const QRegularExpression line(QStringLiteral("^%1\\s*=\\s*\"?(.*?)\"?\\s*$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(text).captured(1);
}

// The scripts of an HTML page: the text of every <script> element without a src.
QStringList inlineScripts(const QString& html)
{
    QStringList scripts;
    const QRegularExpression element(QStringLiteral("<script>(.*?)</script>"),
                                     QRegularExpression::DotMatchesEverythingOption);
    auto it = element.globalMatch(html);
    while (it.hasNext())
        scripts << it.next().captured(1);
    return scripts;
}

} // namespace

class tst_TemplateFormat : public QObject
{
    Q_OBJECT

private slots:
    void registryHoldsEveryFamily();
    void kindRule();
    void authoredVersion_data();
    void authoredVersion();
    void pageScriptsAreEcmaScript5();
    void infoIniReadsAsWindows1251();
};

void tst_TemplateFormat::registryHoldsEveryFamily()
{
    const QJsonArray list = families();
    int versions = 0;
    QSet<QString> names;
    for (const QJsonValue& f : list) {
        names << f.toObject().value("name").toString();
        versions += f.toObject().value("versions").toArray().size();
    }
    QCOMPARE(list.size(), 32);
    QCOMPARE(names.size(), 32);
    QCOMPARE(versions, 41);
}

// The engine derives a family's kind from its folder name; the registry says what it must be.
void tst_TemplateFormat::kindRule()
{
    for (const QJsonValue& f : families()) {
        const QString name = f.toObject().value("name").toString();
        QVERIFY2(VNATemplateInfo::kindOfName(name) == f.toObject().value("kind").toInt(), qPrintable(name));
    }
}

void tst_TemplateFormat::authoredVersion_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("version");
    const QDir root(kTemplates);
    for (const QString& family : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString& version : QDir(root.filePath(family)).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            QTest::addRow("%s/%s", qPrintable(family), qPrintable(version)) << family << version;
    }
    QVERIFY2(QDir(root.filePath("Uncorrected Parameters/s_2.0")).exists(), "the bundle lost its authored folders");
}

void tst_TemplateFormat::authoredVersion()
{
    QFETCH(QString, family);
    QFETCH(QString, version);
    const QString folder = kTemplates + "/" + family + "/" + version + "/";
    const QJsonObject registry = registryVersion(family, version);
    QVERIFY2(!registry.isEmpty(), "the family table has no such family and version");

    for (const auto& file : kVersionFiles) {
        QVERIFY2(QFile::exists(folder + file.first), qPrintable(file.first));
        if (file.second)
            QVERIFY2(QFile::exists(folder + russianVariant(file.first)), qPrintable(russianVariant(file.first)));
    }

    QString ini;
    QVERIFY2(decodes(readAll(folder + "info.ini"), "Windows-1251", &ini), "info.ini is not Windows-1251 text");
    QSettings settings(folder + "info.ini", QSettings::IniFormat);
    settings.setIniCodec("Windows-1251");
    QCOMPARE(settings.value("info/name").toString(), family);
    QCOMPARE(settings.value("info/version").toString(), version);
    QCOMPARE(settings.value("info/prefix").toString(), registry.value("prefix").toString());
    QCOMPARE(settings.value("info/model", 0).toInt(), registry.value("model").toInt());

    for (const QString& name : {QString("local.local"), QString("local.ru.local")}) {
        const QByteArray bytes = readAll(folder + name);
        QVERIFY2(bytes.startsWith("\xEF\xBB\xBF"), qPrintable(name + ": no byte-order mark"));
        QVERIFY2(bytes.count('\n') == bytes.count("\r\n") && bytes.count('\r') == bytes.count("\r\n"),
                 qPrintable(name + ": line ends other than CRLF"));
        QString text;
        QVERIFY2(decodes(bytes, "UTF-8", &text), qPrintable(name + ": not UTF-8"));
        QVERIFY2(!iniValue(text, "ShortName").isEmpty(), qPrintable(name + ": no ShortName"));
        QVERIFY2(!iniValue(text, "FullName").isEmpty(), qPrintable(name + ": no FullName"));
        if (name == "local.local") {
            QCOMPARE(iniValue(text, "ShortName"), registry.value("shortName").toString());
            QCOMPARE(iniValue(text, "FullName"), registry.value("fullName").toString());
        }
    }

    // Paper is black on white whatever the screen shows: print layouts and instruction pages
    // link the fixed print sheet, never a sheet written from the colour scheme.
    QDirIterator layouts(folder, {"*.html"}, QDir::Files, QDirIterator::Subdirectories);
    while (layouts.hasNext()) {
        const QString path = layouts.next();
        const QString relative = path.mid(folder.size());
        if (!relative.startsWith("PrintMode/") && !relative.startsWith("Instr/"))
            continue;
        const QString text = QString::fromUtf8(readAll(path));
        QVERIFY2(text.contains("href=\"../../../Corvex/data/css/stylePrint.css\""), qPrintable(relative));
        QVERIFY2(!text.contains("_T.css"), qPrintable(relative + ": links a sheet of the colour scheme"));
    }

    for (const QString& script : {QString("script.js"), QString("script_demo.js")}) {
        const QString text = QString::fromUtf8(readAll(folder + script));
        for (const QJsonValue& step : registry.value("steps").toArray()) {
            const QRegularExpression definition(
                QStringLiteral("(^|\\n)function %1\\s*\\(").arg(QRegularExpression::escape(step.toString())));
            QVERIFY2(definition.match(text).hasMatch(), qPrintable(script + ": " + step.toString() + " is missing"));
        }
    }
}

// Every script the project writes for the pages: the library of the data folder (not the
// chart library from npm), the steps and main-table blocks, and the pages' inline scripts.
void tst_TemplateFormat::pageScriptsAreEcmaScript5()
{
    const QString acorn = QStandardPaths::findExecutable("acorn");
    if (acorn.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("acorn (Debian node-acorn) is not installed");

    // The scripts by name, parsed in one run of acorn's module: one process for all of them.
    // Pages of one family repeat their scripts word for word: each text is parsed once.
    QJsonArray scripts;
    QSet<QString> texts;
    const auto add = [&scripts, &texts](const QString& name, const QString& text) {
        if (!texts.contains(text)) {
            texts.insert(text);
            scripts.append(QJsonObject{{"name", name}, {"text", text}});
        }
    };
    QDirIterator library(TESSARA_SOURCE_DIR "/data/javascript", {"*.js"}, QDir::Files);
    while (library.hasNext()) {
        const QString path = library.next();
        add(path, QString::fromUtf8(readAll(path)));
    }
    QDirIterator pages(kTemplates, {"*.js", "*.html"}, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (pages.hasNext()) {
        const QString path = pages.next();
        const QString text = QString::fromUtf8(readAll(path));
        if (path.endsWith("template_main.js"))
            add(path, "(function () {\n" + text + "\n});"); // a block evaluated as a function body
        else if (path.endsWith(".js"))
            add(path, text);
        else
            for (const QString& script : inlineScripts(text))
                add(path, script);
        ++count;
    }
    QVERIFY(count > 0);

    // The acorn command is a script beside the module it runs: bin/acorn in the module's folder.
    const QString module = QFileInfo(QFileInfo(acorn).canonicalFilePath()).dir().absoluteFilePath("..");
    QString node = QStandardPaths::findExecutable("node");
    if (node.isEmpty())
        node = QStandardPaths::findExecutable("nodejs");
    QVERIFY2(!node.isEmpty(), "acorn is installed without node");
    const QString parseAll = QStringLiteral(
        "var acorn = require(process.argv[1]); var input = JSON.parse(require('fs').readFileSync(0, 'utf8'));"
        "var bad = []; input.forEach(function (s) {"
        "  try { acorn.parse(s.text, { ecmaVersion: 5 }); } catch (e) { bad.push(s.name + ': ' + e.message); } });"
        "process.stdout.write(bad.join('\\n') + (bad.length ? '\\n' : '') + 'parsed ' + input.length);");
    QProcess process;
    process.start(node, {"-e", parseAll, QDir::cleanPath(module)});
    process.write(QJsonDocument(scripts).toJson(QJsonDocument::Compact));
    process.closeWriteChannel();
    QVERIFY(process.waitForFinished(120000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(process.exitCode() == 0, qPrintable(QString::fromUtf8(process.readAllStandardError())));
    QCOMPARE(out, QStringLiteral("parsed %1").arg(scripts.size()));
}

// The same check by an independent reader: iconv takes every info.ini as CP1251.
void tst_TemplateFormat::infoIniReadsAsWindows1251()
{
    const QString iconv = QStandardPaths::findExecutable("iconv");
    if (iconv.isEmpty())
        SKIP_WITHOUT_OUTSIDE_TOOL("iconv is not installed");
    QDirIterator it(kTemplates, {"info.ini"}, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QProcess process;
        process.start(iconv, {"-f", "CP1251", "-t", "UTF-8", path});
        QVERIFY(process.waitForFinished(10000));
        QVERIFY2(process.exitCode() == 0, qPrintable(path));
        const QString family = QFileInfo(path).dir().absolutePath().section('/', -2, -2);
        QVERIFY2(QString::fromUtf8(process.readAllStandardOutput()).contains("name=\"" + family + "\""), qPrintable(path));
        ++count;
    }
    QVERIFY(count > 0);
}

QTEST_GUILESS_MAIN(tst_TemplateFormat)
#include "tst_TemplateFormat.moc"
