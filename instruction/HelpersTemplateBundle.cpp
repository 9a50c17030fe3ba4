// Helpers: the template bundle builder.

#include "HelpersResourceTools.h"

#include "Helpers.h"

#include <QDir>
#include <QDomImplementation>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>
#include <QVector>
#include <QtDebug>

#include <cstdio>

namespace {

// One localisation table: (placeholder name, value) in the order the INI reader lists the keys.
struct LocalisationTable
{
    // The same name can occur twice when two sections of the file use it; localise then lets the
    // first one win.
    QVector<QPair<QString, QString>> entries;
};

bool startsWithUtf8Mark(const QString &path)
{
    // A file that cannot be opened or is shorter than three bytes counts as having no mark.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.read(3) == QByteArray("\xEF\xBB\xBF");
}

// An INI file of the template tree: UTF-8 when it begins with the byte-order mark, else
// Windows-1251 (a codec set on the reader makes it ignore the mark, so the mark is looked for here).
void setIniCodec(QSettings &ini, const QString &path)
{
    // QSettings needs the codec before the first key is read, so callers do this directly after
    // constructing the reader.
    ini.setIniCodec(startsWithUtf8Mark(path) ? "UTF-8" : "Windows-1251");
}

LocalisationTable readTable(const QString &path)
{
    LocalisationTable table;
    // A missing file gives an empty table, which leaves the text it is applied to unchanged.
    if (!QFileInfo(path).isFile())
        return table;
    QSettings ini(path, QSettings::IniFormat);
    setIniCodec(ini, path);
    const QStringList keys = ini.allKeys();
    table.entries.reserve(keys.size());
    // The section is dropped from the name: "main/Title" fills {{Title}}. Only the second part
    // counts, so "a/b/c" gives "b".
    for (const QString &key : keys) {
        const QVariant value = ini.value(key);
        QString text;
        // An unquoted value such as a,b arrives as two parts and becomes "a, b": the words
        // survive, but the spacing around the comma is always one blank after it.
        if (value.type() == QVariant::StringList) {
            // The reader splits a value at unquoted commas; the text the author meant is the
            // parts joined again.
            text = value.toStringList().join(QStringLiteral(", "));
            qWarning().noquote() << QStringLiteral("Helpers::LocalizationText: the value of '%1' in %2 holds a comma "
                                                   "outside double quotes")
                                        .arg(key, path);
        } else {
            text = value.toString();
        }
        // A key outside any section stands for itself.
        table.entries.append({key.contains(QLatin1Char('/')) ? key.section(QLatin1Char('/'), 1, 1) : key, text});
    }
    return table;
}

// Replaces in table order, matching letter case. A value that itself holds a {{Key}} is filled
// only if that key comes later in the table or in a table applied afterwards. Placeholders the
// table does not know stay in the text.
void localise(QString &text, const LocalisationTable &table)
{
    for (const auto &entry : table.entries)
        text.replace(QStringLiteral("{{") + entry.first + QStringLiteral("}}"), entry.second);
}

QString tableObject(const LocalisationTable &table)
{
    QStringList items;
    items.reserve(table.entries.size());
    for (const auto &entry : table.entries)
        items.append(entry.first + QStringLiteral(":\"") + entry.second + QLatin1Char('"'));
    return QLatin1Char('{') + items.join(QLatin1Char(',')) + QLatin1Char('}');
}

// Gives an empty string for a missing file or key. Unlike readTable it does not rejoin a value
// split at commas, so a name or version with a comma has to be in double quotes.
QString iniText(const QString &path, const QString &key)
{
    QSettings ini(path, QSettings::IniFormat);
    setIniCodec(ini, path);
    return ini.value(key).toString();
}

// The fixed order, with letter case ignored, also fixes the order of the entries in the collection
// file, so the same tree gives the same file.
QStringList directories(const QString &folder)
{
    return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

// The page headers of the data folder, read once per run.
struct Headers
{
    // `folder` must end with "/", since the names are appended directly. The names passed to
    // operator[] have to be in this list: an unlisted name, like a header file that cannot be
    // read, gives an empty text, and the page is built without a header.
    explicit Headers(const QString &folder)
    {
        for (const char *name : {"header.html", "header_base_read.html", "header_base_instr.html",
                                 "header_base_print.html", "header_short_halvern_cert_print.html",
                                 "header_halvern_cert_system_print.html", "header_full_halvern_cert_print.html",
                                 "header_short_factory_cert_print.html", "header_full_factory_cert_print.html",
                                 "header_full_repair_cert_print.html"})
            texts.insert(QLatin1String(name), Helpers::GetTextFile(folder + QLatin1String(name)));
    }
    QString operator[](const char *name) const { return texts.value(QLatin1String(name)); }
    QHash<QString, QString> texts;
};

// One version folder on its way into the collection file.
class VersionBuilder
{
public:
    // Keeps references to the document, the headers and the shared tables, so these must outlive
    // the builder. The name and version that form the resource paths come from info.ini, while the
    // folder names only locate the files.
    VersionBuilder(QDomDocument &document, const QString &root, const QString &family, const QString &version,
                   const Headers &headers, const LocalisationTable &sharedEn, const LocalisationTable &sharedRu)
        : document(document)
        , folder(root + QLatin1Char('/') + family + QLatin1Char('/') + version)
        , entryFolder(family + QLatin1Char('/') + version)
        , headers(headers)
        , sharedEn(sharedEn)
        , sharedRu(sharedRu)
    {
        const QString info = folder + QStringLiteral("/info.ini");
        name = iniText(info, QStringLiteral("info/name"));
        ver = iniText(info, QStringLiteral("info/version"));
        versionEn = readTable(folder + QStringLiteral("/en.local"));
        versionRu = readTable(folder + QStringLiteral("/ru.local"));
    }

    void build()
    {
        std::printf("RCC UPDATE, Template: %s...\n", qUtf8Printable(QFileInfo(folder).fileName()));
        std::fflush(stdout);

        // Each resource path exists twice, once without a language and once with lang "ru", and
        // both hold the same aliases. Qt picks the Russian entry under a Russian locale and
        // otherwise falls back to the neutral one, so files that are the same in both languages
        // are entered only in the neutral element.
        QDomElement mainEn = resource(QString());
        QDomElement mainRu = resource(QString(), true);
        buildMainPage(mainEn, mainRu);

        // Only scripts lying directly in the version folder are pasted here, and no table is
        // applied: {{Key}} placeholders stay in the bundled script.
        QString script = Helpers::PasteFileInText(Helpers::GetTextFile(folder + QStringLiteral("/template_main.js")),
                                                  folder, jsFilter());
        save(QStringLiteral("template_main_pars.js"), script);
        enter(mainEn, QStringLiteral("template_main_pars.js"), QStringLiteral("template_main.js"));
        enter(mainEn, QStringLiteral("info.ini"), QStringLiteral("info.ini"));
        // This file is optional, and the resource compiler rejects a collection that lists a file
        // it cannot find, so it is entered only when present.
        if (QFileInfo(folder + QStringLiteral("/config_mask.xml")).isFile())
            enter(mainEn, QStringLiteral("config_mask.xml"), QStringLiteral("config_mask.xml"));
        // Both tables get the alias local.local: a reader asks for one name and receives the table
        // of the current language.
        enter(mainEn, QStringLiteral("en.local"), QStringLiteral("local.local"));
        enter(mainRu, QStringLiteral("ru.local"), QStringLiteral("local.local"));
        // The main page loads script.js, and script_demo.js in demo mode: both go with the page.
        for (const QString &file : {QStringLiteral("script.js"), QStringLiteral("script_demo.js")}) {
            if (QFileInfo(folder + QLatin1Char('/') + file).isFile())
                enter(mainEn, file, file);
        }

        // The name from info.ini is compared exactly, letter case included. This kind of template
        // gets no header on its main, read and instruction pages; a null header means the page
        // text is the template file alone.
        const bool mainTable = name == QLatin1String("Main Table");
        QDomElement readEn = resource(QStringLiteral("/ReadMode"));
        QDomElement readRu = resource(QStringLiteral("/ReadMode"), true);
        buildPage(QStringLiteral("ReadMode/base_read_template"), mainTable ? nullptr : "header_base_read.html",
                  {QString(), QStringLiteral("ReadMode")}, readEn, readRu);

        QDomElement instrEn = resource(QStringLiteral("/Instr"));
        QDomElement instrRu = resource(QStringLiteral("/Instr"), true);
        buildPage(QStringLiteral("Instr/base_instr_template"), mainTable ? nullptr : "header_base_instr.html",
                  {QString(), QStringLiteral("Instr")}, instrEn, instrRu);

        // Elements are appended to the document as they are created, so this block sets their
        // order in the collection file whatever the order of the buildPage calls below.
        QDomElement baseEn = resource(QStringLiteral("/PrintMode/base"));
        QDomElement baseRu = resource(QStringLiteral("/PrintMode/base"), true);
        QDomElement certEn = resource(QStringLiteral("/PrintMode/halvern_cert"));
        QDomElement certRu = resource(QStringLiteral("/PrintMode/halvern_cert"), true);
        QDomElement systemEn = resource(QStringLiteral("/PrintMode/halvern_cert_system"));
        QDomElement systemRu = resource(QStringLiteral("/PrintMode/halvern_cert_system"), true);
        QDomElement factoryEn = resource(QStringLiteral("/PrintMode/factory_cert"));
        QDomElement factoryRu = resource(QStringLiteral("/PrintMode/factory_cert"), true);

        const QString print = QStringLiteral("PrintMode");
        const QString base = QStringLiteral("PrintMode/base");
        const QString cert = QStringLiteral("PrintMode/halvern_cert");
        const QString system = QStringLiteral("PrintMode/halvern_cert_system");
        const QString factory = QStringLiteral("PrintMode/factory_cert");
        buildPage(QStringLiteral("PrintMode/base/base_print_template"), "header_base_print.html",
                  {QString(), print, base, cert}, baseEn, baseRu);

        // Two named templates have a header of their own and any other falls to the short one. The
        // certificate view below works the other way round: its default is the full header, and
        // two named templates take the short one.
        const char *factoryHeader = name == QLatin1String("Factory Certificate") ? "header_full_factory_cert_print.html"
            : name == QLatin1String("Repair Certificate")                        ? "header_full_repair_cert_print.html"
                                                                                 : "header_short_factory_cert_print.html";
        buildPage(QStringLiteral("PrintMode/factory_cert/factory_cert_print_template"), factoryHeader,
                  {QString(), print, base, cert, factory}, factoryEn, factoryRu);

        const char *certHeader =
            name == QLatin1String("Calibration Certificate") || name == QLatin1String("Equipment")
            ? "header_short_halvern_cert_print.html"
            : "header_full_halvern_cert_print.html";
        buildPage(QStringLiteral("PrintMode/halvern_cert/halvern_cert_print_template"), certHeader,
                  {QString(), print, base, cert}, certEn, certRu);

        // Only the system certificate and the equipment page have a system certificate view; the
        // others enter an empty one.
        const bool systemView =
            name == QLatin1String("System Calibration Certificate") || name == QLatin1String("Equipment");
        // The file name matches the one of the halvern_cert view, so both get the same alias; the
        // prefix with halvern_cert_system keeps the two resources apart.
        buildPage(QStringLiteral("PrintMode/halvern_cert_system/halvern_cert_print_template"),
                  "header_halvern_cert_system_print.html", {QString(), print, base, cert, system, factory}, systemEn,
                  systemRu, systemView);
    }

private:
    static QStringList jsFilter() { return {QStringLiteral("*.js")}; }

    // Name "Equipment", version "2" and subfolder "/Instr" give the prefix "/Equipment/2/Instr".
    // The returned element is a handle to the node already in the document, so files entered
    // through it later end up in the collection.
    QDomElement resource(const QString &subfolder, bool russian = false)
    {
        QDomElement element = document.createElement(QStringLiteral("qresource"));
        element.setAttribute(QStringLiteral("prefix"), QStringLiteral("/%1/%2").arg(name, ver) + subfolder);
        if (russian)
            element.setAttribute(QStringLiteral("lang"), QStringLiteral("ru"));
        QDomElement root = document.documentElement();
        root.appendChild(element);
        return element;
    }

    void enter(QDomElement &resource, const QString &file, const QString &alias)
    {
        // The path is relative to the templates folder, because the resource compiler resolves it
        // from the place of templates.qrc; an absolute path would tie the collection to one
        // machine.
        Helpers::PasteTextInDom(&document, &resource, entryFolder + QLatin1Char('/') + file, alias);
    }

    void save(const QString &file, const QString &text)
    {
        Helpers::SaveTextFile(folder + QLatin1Char('/') + file, text, QStringLiteral("UTF-8"));
    }

    QString pasteAll(QString text, const QStringList &pasteFolders) const
    {
        // An empty entry stands for the version folder itself. The order matters: when two folders
        // hold a script of the same name, the first one listed fills the placeholder, and a script
        // pasted from an earlier folder may hold placeholders that a later folder fills.
        for (const QString &sub : pasteFolders)
            text = Helpers::PasteFileInText(text, sub.isEmpty() ? folder : folder + QLatin1Char('/') + sub, jsFilter());
        return text;
    }

    // `text` with the placeholders of the version's table, then of the shared one, filled.
    QString inLanguage(QString text, bool russian) const
    {
        // The version's table goes first so that its value wins over a shared one of the same
        // name. Its values may also contain shared placeholders, which the second pass fills.
        localise(text, russian ? versionRu : versionEn);
        localise(text, russian ? sharedRu : sharedEn);
        return text;
    }

    // The main page is localised before scripts are pasted into it: placeholders inside its
    // scripts stay for the scripts to fill at run time.
    void buildMainPage(QDomElement &en, QDomElement &ru)
    {
        // Unlike in buildPage, the two languages part before pasting, so the scripts are pasted
        // once into each localised text.
        const char *header = name == QLatin1String("Main Table") ? nullptr : "header.html";
        const QString page = (header ? headers[header] : QString())
            + Helpers::GetTextFile(folder + QStringLiteral("/template.html"));
        finish(QStringLiteral("template"), pasteAll(inLanguage(page, false), {QString()}),
               pasteAll(inLanguage(page, true), {QString()}), en, ru);
    }

    // `source` is relative to the version folder and has no ".html". Scripts are pasted first and
    // the tables applied afterwards, so {{Key}} placeholders inside pasted scripts are filled
    // here, the reverse of the main page.
    void buildPage(const QString &source, const char *header, const QStringList &pasteFolders, QDomElement &en,
                   QDomElement &ru, bool read = true)
    {
        QString page;
        // Without `read` the header is left out too, so both language files are saved empty but
        // still entered, and the resource path exists for each version.
        if (read)
            page = (header ? headers[header] : QString()) + Helpers::GetTextFile(folder + QLatin1Char('/') + source
                                                                                  + QStringLiteral(".html"));
        page = pasteAll(page, pasteFolders);
        finish(source, inLanguage(page, false), inLanguage(page, true), en, ru);
    }

    void finish(const QString &source, const QString &english, const QString &russian, QDomElement &en,
                QDomElement &ru)
    {
        // "Instr/base_instr_template" is saved as Instr/base_instr_template_pars_en.html and
        // ..._pars_ru.html, and both are entered as base_instr_template.html. The alias drops the
        // folder, which the prefix of the qresource element already carries.
        const QString alias = QFileInfo(source).fileName() + QStringLiteral(".html");
        const QString outEn = source + QStringLiteral("_pars_en.html");
        const QString outRu = source + QStringLiteral("_pars_ru.html");
        save(outEn, english);
        save(outRu, russian);
        enter(en, outEn, alias);
        enter(ru, outRu, alias);
    }

    QDomDocument &document;
    // The folder on disk, used for reading and saving; the next field is the same place relative
    // to the templates folder, used for collection entries.
    const QString folder;
    const QString entryFolder;
    const Headers &headers;
    const LocalisationTable &sharedEn;
    const LocalisationTable &sharedRu;
    // Decides more than the resource path: build() compares it with fixed template names to choose
    // the page headers and the system certificate view.
    QString name;
    QString ver;
    LocalisationTable versionEn;
    LocalisationTable versionRu;
};

} // namespace

int Helpers::CreateRCC()
{
    return createRCC_templates();
}

int Helpers::createRCC_templates()
{
    return createRCC_templates(programFolder());
}

int Helpers::createRCC_templates(const QString &programFolder)
{
    const QString root = programFolder + QStringLiteral("/templates");
    if (!QFileInfo(root).isDir()) {
        qWarning().noquote() << QStringLiteral("Helpers::createRCC_templates: no template folder ") + root;
        return 1;
    }

    // Headers and shared tables are read once here and passed by reference to each builder.
    const Headers headers(programFolder + QStringLiteral("/../Corvex/data/template/"));
    const LocalisationTable sharedEn = readTable(programFolder + QStringLiteral("/localization/local_js_en.local"));
    const LocalisationTable sharedRu = readTable(programFolder + QStringLiteral("/localization/local_js_ru.local"));

    QDomDocument document(QDomImplementation().createDocumentType(QStringLiteral("RCC"), QString(), QString()));
    // The root must exist before the first builder runs, because resource() appends to the
    // document element.
    document.appendChild(document.createElement(QStringLiteral("RCC")));

    for (const QString &family : directories(root)) {
        for (const QString &version : directories(root + QLatin1Char('/') + family))
            VersionBuilder(document, root, family, version, headers, sharedEn, sharedRu).build();
    }

    const QString path = root + QStringLiteral("/templates.qrc");
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit. If opening or
    // writing fails, commit is not reached and an earlier templates.qrc stays as it was, although
    // the page files of this run are already saved.
    if (!file.open(QIODevice::WriteOnly) || file.write(document.toByteArray(1)) < 0 || !file.commit()) {
        qWarning().noquote() << QStringLiteral("Helpers::createRCC_templates: cannot write ") + path + QStringLiteral(": ")
                + file.errorString();
        return 1;
    }
    return 0;
}

QString Helpers::GetTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << QStringLiteral("Helpers::GetTextFile: Error open file: ") + path;
        // The caller cannot tell an unreadable file from an empty one: a placeholder for such a
        // script is replaced by nothing.
        return QString();
    }
    QTextStream stream(&file);
    // The process's locale codec, which the core sets to UTF-8 at start; a byte-order mark
    // takes precedence.
    stream.setCodec("UTF-8");
    return stream.readAll();
}

QString Helpers::PasteFileInText(QString text, const QString &folder, const QStringList &nameFilters)
{
    const QStringList files =
        QDir(folder).entryList(nameFilters, QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // One pass in name order: a.js may contain [[b.js]], which is filled when b.js has its turn,
    // but an [[a.js]] inside b.js stays as text. A placeholder without a matching file also stays.
    for (const QString &file : files) {
        const QString content = GetTextFile(folder + QLatin1Char('/') + file);
        text.replace(QStringLiteral("[[") + file + QStringLiteral("]]"), content);
    }
    return text;
}

QString Helpers::LocalizationText(QString *text, const QString &tablePath)
{
    const LocalisationTable table = readTable(tablePath);
    // `text` may be null when only the script object of the table is wanted.
    if (text)
        localise(*text, table);
    return tableObject(table);
}

void Helpers::PasteTextInDom(QDomDocument *document, QDomElement *parent, const QString &path, const QString &alias)
{
    QDomElement file = document->createElement(QStringLiteral("file"));
    // As a text node the path is escaped on output, so a folder name with "&" still gives
    // well-formed XML.
    file.appendChild(document->createTextNode(path));
    file.setAttribute(QStringLiteral("alias"), alias);
    parent->appendChild(file);
}

void Helpers::PasteTextInDom(QDomDocument *document, QDomElement *parent, const QString &text)
{
    parent->appendChild(document->createTextNode(text));
}
