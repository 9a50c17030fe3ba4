/*
 * Keeps the list of colour schemes and the number of the current one, reads and writes schemes as
 * XML, and fills CSS templates with the current scheme's values. Loading puts the built-in schemes
 * first, then the user's, then the custom one, and several methods rely on the custom scheme being
 * the last entry. Callers mostly get copies; changes come back through the setters or through the
 * manager's own signals, which are wired to its slots. prepareCssForTemplates needs setSettings to
 * have been called, while loading at construction does without it.
 */
#include "VNAStyleManager.h"

#include "FileTools.h"
#include "Helpers.h"
#include "Settings.h"
#include "XmlHelper.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

#include <algorithm>

namespace {

// The first child element of `parent` named `tag`, or a null element.
QDomElement child(const QDomElement& parent, const QString& tag)
{
    return parent.isNull() ? QDomElement() : parent.firstChildElement(tag);
}

QString childText(const QDomElement& parent, const QString& tag)
{
    // A missing element and a blank one both read as an empty string, so callers test for
    // emptiness only.
    return child(parent, tag).text().trimmed();
}

// The first of the words that the text contains decides, whatever the letter case.
VNAColor::ColorType colorTypeFromText(const QString& text)
{
    // The order of this list settles texts holding several words: "Border Text" gives Text,
    // because Text is tried before Border.
    static const QList<QPair<QString, VNAColor::ColorType>> words{
        {QStringLiteral("Background"), VNAColor::Background},
        {QStringLiteral("Text"), VNAColor::Text},
        {QStringLiteral("Border"), VNAColor::Border},
        {QStringLiteral("Stroke"), VNAColor::Stroke},
        {QStringLiteral("Fill"), VNAColor::Fill},
    };
    const QString trimmed = text.trimmed();
    for (const auto& word : words) {
        if (trimmed.contains(word.first, Qt::CaseInsensitive))
            return word.second;
    }
    // No word matched, as with an empty text. The value lies outside the named types, and the
    // loader still stores the colour with it.
    return static_cast<VNAColor::ColorType>(-1);
}

void warnWithPath(const QString& text, const QString& path)
{
    qWarning().noquote() << text + QLatin1Char('"') + path + QLatin1Char('"');
}

QDomElement appendElement(QDomDocument& document, QDomElement& parent, const QString& tag)
{
    QDomElement element = document.createElement(tag);
    parent.appendChild(element);
    return element;
}

void appendTextElement(QDomDocument& document, QDomElement& parent, const QString& tag, const QString& text)
{
    QDomElement element = appendElement(document, parent, tag);
    Tools::XmlHelper::insertTextInNode(&element, text, &document);
}

const QString kPlaceholderOpen = QStringLiteral("/*{{");
const QString kPlaceholderClose = QStringLiteral("}}*/");

} // namespace

VNAStyleManager* VNAStyleManager::instance()
{
    // Constructed on the first call. The application object must exist by then, because the
    // constructor loads schemes and needs the program's folder for the custom one.
    static VNAStyleManager manager;
    return &manager;
}

VNAStyleManager::VNAStyleManager()
    : QObject(nullptr)
{
    // Registered by name so that a scheme can be passed as an argument through queued signal
    // connections.
    qRegisterMetaType<VNAStyle>("VNAStyle");
    // Connected in the constructor, ahead of outside receivers. Direct connections run in the
    // order they were made, so the stored scheme is already updated when later receivers are
    // called.
    connect(this, &VNAStyleManager::signalUpdateStyle, this, &VNAStyleManager::updateCurrentStyle);
    connect(this, &VNAStyleManager::signalUpdateCurrentFont, this, &VNAStyleManager::setCurrentFont);
    initStyles();
    if (currentStyleNum >= 0 && currentStyleNum < styles.size())
        styles[currentStyleNum].setCurrentFontSize(0);
}

void VNAStyleManager::setSettings(Settings* settings)
{
    // Only the pointer is kept, and the schemes already loaded are not read again.
    this->settings = settings;
}

// The settings store knows the program folder once it exists; before that (at construction)
// it is the folder of the running program, which is the same folder.
QString VNAStyleManager::programFolder() const
{
    return settings ? settings->getExecPath() : QCoreApplication::applicationDirPath();
}

QString VNAStyleManager::userStylesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Tessara/styles/");
}

QString VNAStyleManager::customStylePath() const
{
    // The path climbs one level from the program folder: /opt/app/bin leads to
    // /opt/app/Corvex/data/resource/style configs/custom.xml.
    return QStringLiteral("%1/../Corvex/data/resource/style configs/custom.xml").arg(programFolder());
}

// --- current scheme ----------------------------------------------------------------------

VNAStyle VNAStyleManager::getCurrentStyle() const
{
    // A number outside the list gives a default scheme instead of failing. The result is a copy,
    // so changing it leaves the list as it was.
    return styles.value(currentStyleNum);
}

int VNAStyleManager::getCurrentFontSize() const
{
    return getCurrentStyle().getCurrentFontSize();
}

bool VNAStyleManager::isInstructionImagesInverted() const
{
    return getCurrentStyle().getInstructionImagesStyle() == 1;
}

bool VNAStyleManager::isCurrentStyleCustom() const
{
    // The custom scheme is recognised by position: with three schemes loaded and the custom one
    // last, it is current when the number is 2.
    return customStyleLoaded && currentStyleNum == styles.size() - 1;
}

void VNAStyleManager::setCurrentStyleNum(int value)
{
    // Only the number changes and no signal is sent, so windows have to be restyled separately.
    // With three schemes, 3 or -1 logs a warning and selects 0.
    if (value >= 0 && value < styles.size()) {
        currentStyleNum = value;
        return;
    }
    qWarning().noquote() << QStringLiteral("VNAStyleManager::setCurrentStyleNum: recevied too big style number, setting first. ")
                                + QStringLiteral("(Recevied %1, max %2)").arg(value).arg(styles.size() - 1);
    currentStyleNum = 0;
}

void VNAStyleManager::setCurrentFont(int value)
{
    if (currentStyleNum >= 0 && currentStyleNum < styles.size())
        styles[currentStyleNum].setCurrentFontSize(value);
}

void VNAStyleManager::updateCurrentStyle(VNAStyle _style)
{
    // assign merges by name, so the entry in the list keeps its own name, path and custom flag, as
    // well as fonts and items the incoming scheme lacks.
    if (currentStyleNum >= 0 && currentStyleNum < styles.size())
        styles[currentStyleNum].assign(_style);
}

void VNAStyleManager::updateScales(double value)
{
    // Stored before the signal, so a receiver that asks for the scale gets the new value.
    scale = value;
    emit signalChangeScale(value);
}

// --- the list of schemes -----------------------------------------------------------------

void VNAStyleManager::setStyles(const QList<VNAStyle>& list)
{
    styles = list;
    // Worked out from the flags of the new entries, since the old value described the list just
    // replaced.
    customStyleLoaded = std::any_of(styles.cbegin(), styles.cend(), [](const VNAStyle& s) { return s.isCustom(); });
    // A number that still fits is kept and now means whatever scheme sits at that place.
    if (currentStyleNum < 0 || currentStyleNum >= styles.size())
        currentStyleNum = 0;
}

VNAStyle& VNAStyleManager::getStyle(int index)
{
    // A bad index falls back to the first scheme. The reference points into the list itself:
    // writing to it changes the stored scheme, and it must not be held across calls that add,
    // remove or replace entries.
    if (index < 0 || index >= styles.size())
        index = 0;
    if (styles.isEmpty())
        styles.append(VNAStyle()); // the built-in schemes are always there; never hand out a dangling entry
    return styles[index];
}

bool VNAStyleManager::setStyle(int index, const VNAStyle& style)
{
    // Unlike getStyle, a bad index is refused and nothing is changed.
    if (index < 0 || index >= styles.size())
        return false;
    styles[index] = style;
    return true;
}

void VNAStyleManager::addStyle(const VNAStyle& style)
{
    styles.append(style);
}

void VNAStyleManager::insertStyle(int index, const VNAStyle& style)
{
    // An index at or past the end is moved to just before the last entry, which keeps a custom
    // scheme last. With three schemes, index 5 becomes 2 and the former last entry moves to 3. In
    // an empty list the index becomes -1, which qMax lifts to 0.
    if (index >= styles.size())
        index = styles.size() - 1;
    styles.insert(qMax(index, 0), style);
}

// --- loading -----------------------------------------------------------------------------

bool VNAStyleManager::initStyles()
{
    styles.clear();
    // Must be cleared before loadCustomStyle runs, which would otherwise take the last user scheme
    // for an old custom one and remove it.
    customStyleLoaded = false;
    // The order fixes the numbering: built-in schemes come first, so number 0 is normally the
    // normal scheme, and the custom scheme ends up last. The result is true even when single files
    // fail to load.
    loadBaseStyles();
    loadUserStyles();
    loadCustomStyle();
    currentStyleNum = 0;
    return true;
}

bool VNAStyleManager::loadBaseStyles()
{
    return loadStyles({QStringLiteral(":/Styles/normal.xml"), QStringLiteral(":/Styles/inverted.xml")});
}

bool VNAStyleManager::loadUserStyles()
{
    return loadStyles(Tools::getFilesInDirWithFullpath(userStylesFolder(), {QStringLiteral("*.xml")}));
}

bool VNAStyleManager::loadCustomStyle()
{
    const QString path = customStylePath();
    if (!QFileInfo(path).isFile()) {
        qDebug().noquote() << QStringLiteral("VNAStyleManager::loadCustomStyle: custom file not found: ")
                                  + QStringLiteral("(\"%1\")").arg(path);
        customStyleLoaded = false;
        return false;
    }
    // On a reload the earlier custom entry goes first, so that the list does not hold two. If the
    // file then fails to parse, the list is left without a custom scheme.
    if (customStyleLoaded && !styles.isEmpty())
        styles.removeLast();

    bool ok = false;
    const VNAStyle style = loadStyleFromFile(path, ok);
    if (ok) {
        styles.append(style);
        // The flag is not part of the file; it follows from where the scheme was loaded.
        styles.last().setCustom(true);
    }
    customStyleLoaded = ok;
    return customStyleLoaded;
}

bool VNAStyleManager::loadStyles(QStringList files_list)
{
    for (const QString& path : files_list) {
        bool ok = false;
        const VNAStyle style = loadStyleFromFile(path, ok);
        // A file that fails to load is skipped and the rest go on. The return value does not show
        // this; the loader logs it.
        if (ok)
            styles.append(style);
    }
    return true;
}

bool VNAStyleManager::deleteStyle(VNAStyle& style)
{
    // Removes the file only; the scheme stays in the list and usable until the list is changed.
    return QFile::remove(style.getPath());
}

bool VNAStyleManager::deleteCustomStyle()
{
    // Tests the entry's own flag, so a user scheme in last place is not deleted by mistake.
    if (styles.isEmpty() || !styles.last().isCustom())
        return false;
    return deleteStyle(styles.last());
}

// --- style files -------------------------------------------------------------------------

VNAStyle VNAStyleManager::loadStyleFromFile(QString path, bool& fSuccess)
{
    // Stays false through every early return and turns true only at the end, so a faulty file
    // yields an empty scheme, not a half-filled one.
    fSuccess = false;
    bool loaded = false;
    const QDomDocument document = Helpers::loadXMLfromFile(path, loaded);
    if (!loaded) {
        warnWithPath(QStringLiteral("VNAStyleManager::loadStyleFromFile: error loading style from "), path);
        return VNAStyle();
    }

    const QDomElement root = document.documentElement();
    const QDomElement head = child(root, QStringLiteral("head"));
    const QString name = childText(head, QStringLiteral("name"));

    const QDomElement options = child(head, QStringLiteral("options"));
    // The options element is required, but a missing or unknown instruction_images_style inside it
    // simply means normal pictures.
    if (options.isNull()) {
        warnWithPath(QStringLiteral("VNAStyleManager::loadStyleFromFile: Can't find options node in file: "), path);
        return VNAStyle();
    }
    const bool inverted = childText(options, QStringLiteral("instruction_images_style"))
                              .contains(QStringLiteral("Inverted"), Qt::CaseInsensitive);

    const QDomElement data = child(root, QStringLiteral("data"));
    const QDomElement fonts = child(data, QStringLiteral("fonts"));
    if (fonts.isNull()) {
        warnWithPath(QStringLiteral("VNAStyleManager::loadStyleFromFile: Can't find fonts node in file: "), path);
        return VNAStyle();
    }

    VNAStyle style;
    style.setName(name);
    style.setInstructionImagesStyle(inverted ? 1 : 0);

    for (QDomElement font = fonts.firstChildElement(QStringLiteral("font")); !font.isNull();
         font = font.nextSiblingElement(QStringLiteral("font"))) {
        const QString fontName = childText(font, QStringLiteral("name"));
        const QString family = childText(font, QStringLiteral("fontname"));
        const QString sizes = childText(font, QStringLiteral("sizes"));
        // One incomplete font rejects the whole file, including the fonts already read.
        if (fontName.isEmpty() || family.isEmpty() || sizes.isEmpty()) {
            qWarning("VNAStyleManager::loadStyleFromFile: No value in name/fontname/sizes fields!");
            return VNAStyle();
        }
        // When two fonts share a name, the later one replaces the earlier.
        style.setFont(fontName, VNAFont(Helpers::StringToIntVector(sizes, QStringLiteral(",")), family));
    }

    const QDomElement items = child(data, QStringLiteral("items"));
    if (items.isNull()) {
        warnWithPath(QStringLiteral("VNAStyleManager::loadStyleFromFile: Can't find items node in file: "), path);
        return VNAStyle();
    }
    for (QDomElement item = items.firstChildElement(QStringLiteral("item")); !item.isNull();
         item = item.nextSiblingElement(QStringLiteral("item"))) {
        // An item carries its name as an attribute, while fonts and colours have theirs in a child
        // element.
        const QString key = item.attribute(QStringLiteral("name"));
        StyleItem styleItem(key, {});
        const QDomElement colors = child(item, QStringLiteral("colors"));
        // An item needs a colors element, though that element may be empty.
        if (colors.isNull()) {
            warnWithPath(QStringLiteral("VNAStyleManager::loadStyleFromFile: Can't find colors node in file: "), path);
            return VNAStyle();
        }
        for (QDomElement color = colors.firstChildElement(QStringLiteral("color")); !color.isNull();
             color = color.nextSiblingElement(QStringLiteral("color"))) {
            const QString colorName = childText(color, QStringLiteral("name"));
            styleItem.colors.insert(colorName, VNAColor(colorName, childText(color, QStringLiteral("code")),
                                                        colorTypeFromText(childText(color, QStringLiteral("type")))));
        }
        style.setItem(key, styleItem);
    }

    // Remembered for deleteStyle, which removes the file at this path.
    style.setPath(path);
    fSuccess = true;
    return style;
}

// Written through QSaveFile: a write that fails half-way leaves the old file whole and is
// reported, instead of leaving a truncated scheme that no longer loads.
bool VNAStyleManager::saveStyleToFile(VNAStyle obj, QString path)
{
    const QString folder = QFileInfo(path).absolutePath();
    // The result of mkpath is not examined here; a folder that could not be created shows up when
    // the file fails to open.
    if (!QDir(folder).exists())
        QDir().mkpath(folder);

    QDomDocument document;
    // The element names and nesting mirror what loadStyleFromFile looks up, so a change here needs
    // the same change there.
    QDomElement root = document.createElement(QStringLiteral("style"));
    document.appendChild(root);

    QDomElement head = appendElement(document, root, QStringLiteral("head"));
    appendTextElement(document, head, QStringLiteral("name"), obj.getName());
    // Written for the record: loadStyleFromFile does not read it.
    appendTextElement(document, head, QStringLiteral("version"), QString::number(styleFileVersion));
    QDomElement options = appendElement(document, head, QStringLiteral("options"));
    // The loader looks for the word "Inverted", so this spelling ties the two together.
    appendTextElement(document, options, QStringLiteral("instruction_images_style"),
                      obj.getInstructionImagesStyle() == 1 ? QStringLiteral("Inverted") : QStringLiteral("Normal"));

    QDomElement data = appendElement(document, root, QStringLiteral("data"));
    QDomElement fonts = appendElement(document, data, QStringLiteral("fonts"));
    for (const QString& key : obj.getFontNames()) {
        const VNAFont font = obj.getFont(key);
        QDomElement fontElement = appendElement(document, fonts, QStringLiteral("font"));
        appendTextElement(document, fontElement, QStringLiteral("name"), key);
        appendTextElement(document, fontElement, QStringLiteral("fontname"), font.getFamily());
        appendTextElement(document, fontElement, QStringLiteral("sizes"), font.sizesToString(QStringLiteral(", ")));
    }
    QDomElement items = appendElement(document, data, QStringLiteral("items"));
    for (const QString& key : obj.getItemNames()) {
        const StyleItem item = obj.getItem(key);
        QDomElement itemElement = appendElement(document, items, QStringLiteral("item"));
        // Written from the item's own name, which becomes its key in the table on the next load.
        itemElement.setAttribute(QStringLiteral("name"), item.name);
        QDomElement colors = appendElement(document, itemElement, QStringLiteral("colors"));
        for (auto it = item.colors.cbegin(); it != item.colors.cend(); ++it) {
            QDomElement color = appendElement(document, colors, QStringLiteral("color"));
            appendTextElement(document, color, QStringLiteral("name"), it.key());
            appendTextElement(document, color, QStringLiteral("code"), it.value().getCode());
            // The type survives a reload only if its name contains one of the words known to
            // colorTypeFromText.
            appendTextElement(document, color, QStringLiteral("type"), it.value().getTypeName());
        }
    }

    // Unbuffered: QSaveFile notices a failed write only when the write reaches the file
    // itself, not when it fails later while the device's own buffer is flushed.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Unbuffered)) {
        QTextStream stream(&file);
        // The document has no XML declaration, and XML without one is read as UTF-8, so the text
        // must not go out in the system's local encoding.
        stream.setCodec("UTF-8");
        document.save(stream, 4);
        // Pushes the text still held by the stream into the file. Without it the status would be
        // tested too early and commit() could miss the end of the document.
        stream.flush();
        // After cancelWriting, commit() discards the temporary file and returns false, so a stream
        // error ends in the message and result below.
        if (stream.status() != QTextStream::Ok)
            file.cancelWriting();
        if (file.commit())
            return true;
    }
    qCritical().noquote() << QStringLiteral("VNAStyleManager::saveStyleToFile(): Error opening file: ") + path;
    return false;
}

// --- page style sheets -------------------------------------------------------------------

bool VNAStyleManager::prepareCssForTemplates()
{
    if (!settings) {
        qWarning("VNAStyleManager::prepareCssForTemplates: no settings store, the data folder is unknown");
        return false;
    }
    const QString folder = settings->getExecPath() + QStringLiteral("/../Corvex/data/css/");

    const VNAStyle style = getCurrentStyle();
    // Fonts and colours share one flat table keyed by placeholder name. A later insert wins: a
    // colour replaces a font of the same name, and of two items with an equal colour name the one
    // later in key order counts.
    QMap<QString, QString> values;
    for (const QString& key : style.getFontNames())
        values.insert(key, style.getFont(key).getCss());
    for (const QString& itemKey : style.getItemNames()) {
        const StyleItem item = style.getItem(itemKey);
        // The key is the colour's name alone; the item's name does not appear in templates.
        for (auto it = item.colors.cbegin(); it != item.colors.cend(); ++it)
            values.insert(it.key(), it.value().getCss());
    }

    // Each pair is a template and the sheet made from it. The template is only read, so its
    // placeholders are still there when the scheme changes and this runs again.
    static const QList<QPair<QString, QString>> sheets{
        {QStringLiteral("template_editmode.css"), QStringLiteral("style_T.css")},
        {QStringLiteral("template_readmode.css"), QStringLiteral("styleRead_T.css")},
        {QStringLiteral("template_help.css"), QStringLiteral("styleHelp_T.css")},
    };
    bool anyWritten = false;
    for (const auto& sheet : sheets) {
        // One unreadable template does not stop the others; the result is true as soon as one
        // sheet was written.
        if (LocalizeFile(folder + sheet.first, folder + sheet.second, values))
            anyWritten = true;
    }
    return anyWritten;
}

// Placeholders are found as plain text: a key is never read as a pattern, so a key of a user's
// scheme holding pattern characters neither breaks nor widens the match.
bool VNAStyleManager::LocalizeFile(const QString& sourcePath, const QString& targetPath,
                                   const QMap<QString, QString>& values)
{
    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << QStringLiteral("VNAStyleManager::LocalizeFile: Error opening src file: ") + sourcePath;
        return false;
    }
    QString text = QTextStream(&source).readAll();
    source.close();

    // The closing mark belongs to the search text, so FONT_TEXT does not match inside a longer key
    // that begins the same way. Placeholders without a value stay in the text.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        text.replace(kPlaceholderOpen + it.key() + kPlaceholderClose, it.value());

    QFile target(targetPath);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qWarning().noquote() << QStringLiteral("VNAStyleManager::LocalizeFile: Error opening target file: ") + targetPath;
        return false;
    }
    QTextStream stream(&target);
    stream << text;
    // The stream outlives the open file, so its buffered text has to be written out before
    // close().
    stream.flush();
    target.close();
    return true;
}
