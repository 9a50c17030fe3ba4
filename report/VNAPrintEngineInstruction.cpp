// The export of instruction pages as static HTML, in debug mode: per page a folder named after
// the device model and the page title, holding index.html (the instruction), equipments.html
// and settings.html, beside a shared style sheet and the pictures.

#include "VNAPrintEngine.h"

#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNAWebView.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QWebFrame>
#include <QWebPage>

namespace {

const char* const kCopyError = "VNAPrintEngine::RenderTemplateInstruction: error while copying images. Error: ";

// The folder `name` below `root`, created; empty when the name is refused or the folder would
// not lie inside the root.
QString folderBelow(const QString& root, const QString& name)
{
    // The conditions run in this order so that a refused name such as ".." creates nothing. Other
    // names have their forbidden characters replaced: "A/B" becomes the single folder "A_B", not
    // two levels.
    const QString safe = VNAPrintEngine::safeFileName(name);
    if (safe.isEmpty() || !QDir().mkpath(root + QLatin1Char('/') + safe)
        || !Helpers::isInsideFolder(root, safe)) {
        qWarning().noquote() << QStringLiteral("VNAPrintEngine::RenderTemplateInstruction: the folder '%1' is refused")
                                    .arg(name);
        return QString();
    }
    return root + QLatin1Char('/') + safe;
}

// Copies the files directly in `source`, without subfolders. A missing folder or a file that
// cannot be copied is logged and the export goes on.
void copyImages(const QString& source, const QString& target)
{
    const QDir from(source);
    if (!from.exists()) {
        qWarning().noquote() << QLatin1String(kCopyError) + QStringLiteral("no folder %1").arg(source);
        return;
    }
    for (const QFileInfo& file : from.entryInfoList(QDir::Files)) {
        const QString copy = target + QLatin1Char('/') + file.fileName();
        // QFile::copy does not overwrite, so the picture left by an earlier export has to go
        // first.
        QFile::remove(copy);
        if (!QFile::copy(file.filePath(), copy))
            qWarning().noquote() << QLatin1String(kCopyError) + QStringLiteral("cannot copy %1").arg(file.filePath());
    }
}

// A QWebElement is a handle to a shared node, so setting the title through this by-value parameter
// still changes the caller's document.
void setTitle(QWebElement document, const QString& title)
{
    document.findFirst(QStringLiteral("title")).setPlainText(title);
}

void save(const QString& path, const QWebElement& document)
{
    QString text = document.toOuterXml();
    Helpers::SaveTextFile(path, Helpers::ReplaceAsciiWithCode(text), QStringLiteral("Windows-1251"));
}

} // namespace

// Builds three documents per view from detached clones, which leaves the views intact for
// printing. RenderTemplateInstruction calls it before laying out, because the elements are sorted
// by id here and splitTable overwrites the id of a table it splits. The caller has checked that
// `engine` is set.
void VNAPrintEngine::exportInstructionPages()
{
    qDebug("============== Generate htmls for instr started ========================");
    const VNADeviceInfo device = engine->GetDeviceInfo();
    const QString pagesRoot =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Tessara/Pages");
    QDir().mkpath(pagesRoot);
    const QString root = folderBelow(pagesRoot, device.deviceName);
    if (root.isEmpty())
        return;

    QDir().mkpath(root + QStringLiteral("/css"));
    QFile::remove(root + QStringLiteral("/css/style.css"));
    const QString sheet =
        QDir::cleanPath(Helpers::programFolder() + QStringLiteral("/../Corvex/data/css/style-instr-chm.css"));
    if (!QFile::copy(sheet, root + QStringLiteral("/css/style.css")))
        qWarning().noquote() << QStringLiteral("VNAPrintEngine::RenderTemplateInstruction: cannot copy ") + sheet;
    QDir().mkpath(root + QStringLiteral("/images_inverse"));
    copyImages(Helpers::programFolder() + QStringLiteral("/devices_png/%1/images").arg(VNAPrintEngine::safeFileName(device.deviceName)),
               root + QStringLiteral("/images_inverse"));

    for (int i = 0; i < views.size(); ++i) {
        // The clone keeps the head and the attributes but loses the body's content and the
        // scripts; it is the empty frame all three documents start from.
        QWebElement main = views.at(i)->page()->mainFrame()->documentElement().clone();
        main.findFirst(QStringLiteral("body")).removeAllChildren();
        for (QWebElement script : main.findAll(QStringLiteral("script")))
            script.removeFromDocument();

        QString title = device.getDisplayedModel() + QStringLiteral(". ")
            + main.findFirst(QStringLiteral("title")).toPlainText();
        // Replaced in the title itself, so the heading and the folder agree on it: model "M/2" and
        // page title "Check" give "M_2. Check".
        title.replace(QLatin1Char('/'), QLatin1Char('_'));
        setTitle(main, title);
        const QList<QWebElement> links = main.findFirst(QStringLiteral("head")).findAll(QStringLiteral("link")).toList();
        // Only the last link survives and is pointed at the shared sheet: of three links, 0 and 1
        // go and 2 stays.
        for (int l = 0; l + 1 < links.size(); ++l)
            QWebElement(links.at(l)).removeFromDocument();
        if (!links.isEmpty())
            QWebElement(links.last()).setAttribute(QStringLiteral("href"), QStringLiteral("../css/style.css"));

        // Cloned only now, so that both inherit the cleaned head and the still empty body.
        QWebElement equipment = main.clone();
        setTitle(equipment, tr("Equipment"));
        QWebElement settings = main.clone();
        setTitle(settings, tr("Settings"));

        // An id that matches neither group leaves the element in the index. Clones are appended
        // because the originals must stay in their view to be printed.
        for (const QWebElement& element : printElements.value(i)) {
            const QString id = element.attribute(QStringLiteral("id"));
            QWebElement target = main;
            if (id.contains(QLatin1String("equip_table")) || id.contains(QLatin1String("equip_header")))
                target = equipment;
            else if (id.contains(QLatin1String("instr_settings_header")) || id.contains(QLatin1String("instr_settings_table"))
                     || id.contains(QLatin1String("instr_frequency_header"))
                     || id.contains(QLatin1String("instr_frequency_table")))
                target = settings;
            target.findFirst(QStringLiteral("body")).appendInside(element.clone());
        }

        // From here on only the index changes. The title is escaped because setInnerXml parses it
        // as markup.
        QWebElement body = main.findFirst(QStringLiteral("body"));
        body.findFirst(QStringLiteral(".tess_head_point")).removeFromDocument();
        body.findFirst(QStringLiteral("#page_header_table"))
            .setInnerXml(QStringLiteral("<tr><td>%1</td></tr>").arg(title.toHtmlEscaped()));
        body.findFirst(QStringLiteral("hr")).removeFromDocument();
        for (QWebElement image : body.findAll(QStringLiteral("img"))) {
            const QString source = image.attribute(QStringLiteral("src"));
            // The documents lie one folder below the pictures, and the last three characters are
            // taken as the extension: "images/a.gif" becomes "../images/a.png".
            image.setAttribute(QStringLiteral("src"), QStringLiteral("../") + source.left(source.size() - 3)
                                                          + QStringLiteral("png"));
        }

        // A refused title skips this page only; the loop goes on with the next view.
        const QString folder = folderBelow(root, title);
        if (folder.isEmpty())
            continue;
        save(folder + QStringLiteral("/index.html"), main);
        save(folder + QStringLiteral("/equipments.html"), equipment);
        save(folder + QStringLiteral("/settings.html"), settings);
    }
    qDebug("============== Generate htmls for instr finished =======================");
}
