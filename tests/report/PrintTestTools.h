#pragma once

#include "DialogRunner.h"
#include "OutsideTool.h"
#include "PrintPage.h"
#include "Settings.h"
#include "VNAConfig.h"
#include "VNAMessageBox.h"
#include "VNATemplate.h"
#include "VNATemplateEngine.h"
#include "VNATemplateInfo.h"
#include "XmlFixtures.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMarginsF>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QWebElement>

#include <functional>
#include <memory>
#include <vector>

// Print pages for the print job's tests: every page is a view of `width` CSS pixels with a
// buffer area, its content in a no_visible block, isPrinted() and the ready call.
namespace PrintFixture {

inline QString document(const QString& content, const QString& script = QString(),
                        const QString& printed = QStringLiteral("true"))
{
    return QStringLiteral(
               "<html><head><script src='lib.js'></script><title>fixture</title>"
               "<style>* { margin: 0; padding: 0; border: 0; } table { border-collapse: collapse; }"
               " .page { min-height: 3000px; } td { font-size: 12px; }</style></head>"
               "<body><div print='page'></div><div print='no_visible'>%1</div>"
               "<script>function isPrinted() { return %3; } %2 REPORT.setPrintReady();</script></body></html>")
        .arg(content, script, printed);
}

inline QString header(int height = 100)
{
    return QStringLiteral("<div print='page_header' id='ph' style='height:%1px'>Page <span id='idNumPage'></span>"
                          " of <span id='idCountPage'></span></div>")
        .arg(height);
}

inline QString block(const QString& id, int height, const QString& role = QStringLiteral("main_header"))
{
    return QStringLiteral("<div print='%1' id='%2' style='height:%3px'>%2</div>").arg(role, id).arg(height);
}

// A table of `rows` rows of `height` pixels (cells "<id>r<n>c<m>") under a head of 40 pixels.
inline QString table(const QString& id, int rows, int height, bool withHead = true)
{
    QString text = QStringLiteral("<table print='table' id='%1' style='width:600px'>").arg(id);
    if (withHead)
        text += QStringLiteral("<thead><tr style='height:40px'><td>A</td><td>B</td></tr></thead>");
    text += QStringLiteral("<tbody>");
    for (int r = 1; r <= rows; ++r)
        text += QStringLiteral("<tr style='height:%1px'><td>%2r%3c1</td><td>%2r%3c2</td></tr>").arg(height).arg(id).arg(r);
    return text + QStringLiteral("</tbody></table>");
}

// Ids of a printer page's elements ("null" for a null element, "part:<rows>" for a table part).
inline QStringList ids(const PrintPage& page)
{
    QStringList list;
    for (const QWebElement& element : page.elements) {
        if (element.isNull())
            list.append(QStringLiteral("null"));
        else if (element.tagName() == QLatin1String("TABLE") && element.attribute(QStringLiteral("print")).isEmpty())
            list.append(QStringLiteral("part:%1").arg(element.findAll(QStringLiteral("tbody>tr")).count()));
        else
            list.append(element.attribute(QStringLiteral("id")));
    }
    return list;
}

// A printer whose page is `width` × `height` device pixels (72 dpi, no margins): with views of
// the same width the scale is 1, so CSS pixels are device pixels.
inline void setUpPixelPrinter(QPrinter& printer, const QString& path, int width, int height)
{
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(72);
    printer.setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point, QString(), QPageSize::ExactMatch));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    printer.setOutputFileName(path);
}

// Runs an outside program and returns its standard output; empty when it failed.
inline QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline bool hasTool(const QString& program)
{
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace PrintFixture

// Pages for print jobs, built standalone beside an engine that holds only the device record:
// each page's print layouts are fixture texts, loaded from a context folder with an empty
// script library (lib.js), which makes the host objects reach the inline scripts.
class PrintPageSet
{
public:
    explicit PrintPageSet(const QString& root)
        : context(root + QStringLiteral("/context"))
        , programFolder(root + QStringLiteral("/bin"))
    {
        QDir().mkpath(context);
        QFile library(context + QStringLiteral("/lib.js"));
        if (library.open(QIODevice::WriteOnly))
            library.write("var library = true;");
        VNATemplate::setPrintReadyWaitTime(5000);
    }
    ~PrintPageSet() { VNATemplate::setPrintReadyWaitTime(120000); }

    // Fresh engine, settings and report; no pages.
    void reset()
    {
        pages.clear();
        engineObject.reset();
        settingsObject = std::make_unique<Settings>(programFolder, nullptr);
        engineObject = std::make_unique<VNATemplateEngine>(nullptr, nullptr, settingsObject.get());
        report.setDocument(parseXml(QStringLiteral("<report><main/></report>")));
    }

    // A page `name` (idd, key) whose report and certificate layouts are `print`.
    VNATemplate* add(const QString& name, const QString& idd, const QString& key, const QString& print,
                     const QString& instruction = QString())
    {
        auto page = std::make_unique<VNATemplate>(&report, engineObject.get(), nullptr, settingsObject.get());
        page->Init(int(pages.size()), context, QDomElement());
        VNATemplateInfo info;
        info.name = name;
        info.shortName = name;
        info.idd = idd;
        info.keyValue = key;
        info.basePrintPage = print;
        info.factoryCertPrintPage = print;
        info.halvernCertPrintPage = print;
        info.instructionPage = instruction;
        page->setTemplateInfo(info);
        pages.push_back(std::move(page));
        return pages.back().get();
    }

    QList<VNATemplate*> list() const
    {
        QList<VNATemplate*> all;
        for (const auto& page : pages)
            all.append(page.get());
        return all;
    }
    std::size_t size() const { return pages.size(); }
    VNATemplate* at(std::size_t i) const { return pages.at(i).get(); }
    VNATemplateEngine* engine() const { return engineObject.get(); }
    Settings* settings() const { return settingsObject.get(); }

private:
    const QString context;
    const QString programFolder;
    std::unique_ptr<Settings> settingsObject;
    std::unique_ptr<VNATemplateEngine> engineObject;
    VNAConfig report;
    std::vector<std::unique_ptr<VNATemplate>> pages;
};

// Answers the print job's dialogs: the save-file dialog with `fileAnswer` (recorded), message
// boxes recorded and accepted, the preview handed to `onPreview` (not run).
class PrintDialogs : public DialogRunner
{
public:
    PrintDialogs() { DialogRunner::setCurrent(this); }
    ~PrintDialogs() override { DialogRunner::setCurrent(nullptr); }

    QString getSaveFileName(QWidget*, const QString& caption, const QString& folder, const QString& filter) override
    {
        saveRequests.append(QStringList{caption, folder, filter});
        return fileAnswer;
    }

    int exec(QDialog& dialog) override
    {
        if (auto* box = qobject_cast<VNAMessageBox*>(&dialog)) {
            QStringList texts;
            for (const QLabel* label : box->findChildren<QLabel*>()) {
                if (!label->text().isEmpty())
                    texts.append(label->text());
            }
            messages.append(texts.join(QLatin1Char('|')));
            return 1;
        }
        if (auto* preview = qobject_cast<QPrintPreviewDialog*>(&dialog)) {
            ++previews;
            if (onPreview)
                onPreview(*preview);
            return 0;
        }
        if (onDialog)
            return onDialog(dialog);
        return 0;
    }

    QString fileAnswer;
    QList<QStringList> saveRequests;
    QStringList messages;
    int previews = 0;
    std::function<void(QPrintPreviewDialog&)> onPreview;
    std::function<int(QDialog&)> onDialog;
};
