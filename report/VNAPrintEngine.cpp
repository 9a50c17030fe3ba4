// The print job: its method, the loading of its pages into hidden views, and the two outputs
// (print preview and PDF file).

#include "VNAPrintEngine.h"

#include "DialogRunner.h"
#include "HelpersInterface.h"
#include "VNAMessageBox.h"
#include "VNATemplate.h"
#include "VNAWebView.h"

#include <QDebug>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QWebFrame>
#include <QWebPage>

namespace {

// What the layout relies on in every document it lays out, whichever sheet the page links: the
// buffer area (class "page") is at least one printer page high while a printer page is painted,
// so that nothing after it shows, and the parts of a numbered list split between printer pages
// number on break_counter, which a continued part takes up where the page before left it
// (Helpers::InsertListStyleWithStartNumber, appended after these rules).
const char* const kLayoutRules = ".page{min-height:100vh;}"
                                 ".tess_list{list-style:none;}"
                                 ".tess_list>li{counter-increment:break_counter;}"
                                 ".tess_list>li::before{content:counter(break_counter) \". \";}"
                                 ".tess_list_start,.tess_list_continue{counter-reset:break_counter;}";

// Puts the layout rules first into the head of the document `frame` shows.
void installLayoutRules(QWebFrame* frame)
{
    frame->evaluateJavaScript(
        QStringLiteral("(function () { var head = document.head || document.documentElement;"
                       " var style = document.createElement('style'); style.textContent = %1;"
                       " head.insertBefore(style, head.firstChild); })()")
            .arg(VNAWebView::scriptStringLiteral(QString::fromLatin1(kLayoutRules))));
}

} // namespace

VNAPrintEngine::VNAPrintEngine(const QList<VNATemplate*>& pages, QObject* owner, QObject* parent)
    : QObject(parent)
    , templates(pages)
    , owner(owner)
    , printSelector(QStringLiteral("*[print='page_header'],*[print='header'],*[print='table'],*[print='main_header'],"
                                   "*[print='plot'],*[print='new_page'],*[print='br']"))
    , instructionSelector(QStringLiteral("*[print='page_header'],*[print='header'],#content > .tess_text,"
                                         "*[print='table'],#content > *[style='text-align:center'],"
                                         "*[print='main_header'],*[print='new_page'],*[print='br']"))
{
}

VNAPrintEngine::VNAPrintEngine(const QList<VNATemplate*>& pages, QWidget* owner, Tools::LocalizationCore* core,
                               QObject* parent)
    : VNAPrintEngine(pages, static_cast<QObject*>(owner), parent)
{
    // The pages bring their own localisation; the core is taken for the callers' sake.
    Q_UNUSED(core)
}

VNAPrintEngine::~VNAPrintEngine()
{
    qDeleteAll(views);
}

bool VNAPrintEngine::setPrintMethod(Helpers::VNAPrintMode method, bool dateOfIssueChosen)
{
    if (method.endOfDocumentEnabled)
        method.dateOfIssue = dateOfIssueChosen;
    storePrintMethod(method);
    Helpers::filterAndSortTemplatesToList(&templates, tests);
    return true;
}

void VNAPrintEngine::storePrintMethod(const Helpers::VNAPrintMode& method)
{
    printMode = method.mode;
    printMethodName = method.name;
    endOfDocumentEnabled = method.endOfDocumentEnabled;
    dateOfIssue = method.dateOfIssue;
    isInstruction = method.isInstruction;
    tests = method.tests;
}

Helpers::VNAPrintMode VNAPrintEngine::storedMethod() const
{
    Helpers::VNAPrintMode method;
    method.mode = printMode;
    method.name = printMethodName;
    method.endOfDocumentEnabled = endOfDocumentEnabled;
    method.dateOfIssue = dateOfIssue;
    method.isInstruction = isInstruction;
    method.tests = tests;
    return method;
}

QWidget* VNAPrintEngine::ownerWidget() const
{
    return qobject_cast<QWidget*>(owner);
}

QProgressDialog* VNAPrintEngine::makeProgressDialog(int maximum)
{
    auto* progress = new QProgressDialog(QString(), QString(), 0, maximum, nullptr,
                                         Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowTitleHint
                                             | Qt::CustomizeWindowHint);
    Helpers::ConfigProgressDialog(progress);
    progress->setMinimum(0);
    progress->setMaximum(maximum);
    progress->setMinimumDuration(0);
    progress->show();
    return progress;
}

void VNAPrintEngine::LoadTemplates(VNATemplateEngine* templateEngine)
{
    qDebug("VNAPrintEngine::LoadTemplates::started()");
    engine = templateEngine;
    pagesNotReady.clear();
    std::unique_ptr<QProgressDialog> progress(makeProgressDialog(templates.size()));
    const Helpers::VNAPrintMode method = storedMethod();
    const QString& selector = printMode == Helpers::BASE_INSTR ? instructionSelector : printSelector;
    for (int i = 0; i < templates.size(); ++i) {
        progress->setValue(i);
        auto* view = new VNAWebView(nullptr);
        views.append(view);
        view->page()->mainFrame()->setScrollBarPolicy(Qt::Vertical, Qt::ScrollBarAlwaysOff);
        view->page()->mainFrame()->setScrollBarPolicy(Qt::Horizontal, Qt::ScrollBarAlwaysOff);
        // A hidden view has no size of its own: pages are laid out at one width, whatever the
        // screen, and the scale fits that width to the paper.
        view->page()->setViewportSize(QSize(printViewWidth, printViewWidth));
        VNATemplate* page = templates.at(i);
        page->Show(view, templateEngine, method);
        installLayoutRules(view->page()->mainFrame());
        if (page->hasPrintDocument(printMode) && !page->isPrintReady())
            pagesNotReady.append(page->getName());
        printElements.append(view->page()->mainFrame()->findAllElements(selector).toList());
    }
    progress->close();
}

void VNAPrintEngine::insertStyle(int index, const QString& style)
{
    if (index < 0 || index >= views.size())
        return;
    QWebElement head = views.at(index)->page()->mainFrame()->findFirstElement(QStringLiteral("head"));
    // Markup parsed in the head's context loses a style element: it is made by script.
    head.evaluateJavaScript(QStringLiteral("this.appendChild(document.createElement('style'));"));
    if (!style.isEmpty())
        head.lastChild().setOuterXml(style);
}

void VNAPrintEngine::slotRenderAllTemplate(QPrinter* printer)
{
    if (printMode == Helpers::BASE_INSTR)
        RenderTemplateInstruction(printer, 0, templates.size());
    else
        RenderTemplate(printer, 0, templates.size());
}

VNAPrintEngine::PageSetup VNAPrintEngine::pageSetup(int mode, bool pdf)
{
    const PageSetup narrow{5, 5, 5, 5, false};
    const PageSetup wide{18, 13, 16, 12, false};
    const PageSetup certificate{18, 13, 16, 12, pdf}; // saved on Letter, previewed on A4
    switch (mode) {
    case Helpers::HALVERN_CERT_SHORT_PRINT:
    case Helpers::HALVERN_CERT_PRINT:
    case Helpers::HALVERN_CERT_UNC_PRINT:
    case Helpers::FACTORY_CERT_PRINT:
    case Helpers::REPAIR_CERT_PRINT:
    case Helpers::HALVERN_CERT_SYSTEM:
    case Helpers::FACTORY_CERT_SHORT_PRINT:
        return certificate;
    case Helpers::BASE_INSTR:
        return pdf ? narrow : wide;
    default:
        return narrow;
    }
}

namespace {

void applyPageSetup(QPrinter& printer, const VNAPrintEngine::PageSetup& setup)
{
    printer.setPageSize(QPageSize(setup.letter ? QPageSize::Letter : QPageSize::A4));
    printer.setPageMargins(QMarginsF(setup.left, setup.top, setup.right, setup.bottom), QPageLayout::Millimeter);
}

} // namespace

void VNAPrintEngine::showPrintPreview(VNATemplateEngine* templateEngine)
{
    LoadTemplates(templateEngine);
    if (printElements.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    applyPageSetup(printer, pageSetup(printMode, false));
    QPrintPreviewDialog dialog(&printer, ownerWidget(), Qt::Window);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, &VNAPrintEngine::slotRenderAllTemplate);
    DialogRunner::current()->exec(dialog);
    showNotReadyNotice();
}

void VNAPrintEngine::saveToPdf(VNATemplateEngine* templateEngine)
{
    LoadTemplates(templateEngine);
    if (printElements.isEmpty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    applyPageSetup(printer, pageSetup(printMode, true));
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString fileName = DialogRunner::current()->getSaveFileName(ownerWidget(), tr("SaveAs..."), QString(),
                                                                      QStringLiteral("PDF(*.pdf)"));
    if (fileName.isEmpty())
        return;
    printer.setOutputFileName(fileName);
    paintingBegan = false;
    slotRenderAllTemplate(&printer);
    // The painter reports a file it cannot create only by not beginning.
    if (!paintingBegan || !QFileInfo(fileName).isFile()) {
        qWarning().noquote() << QStringLiteral("VNAPrintEngine::saveToPdf: the file '%1' could not be written")
                                    .arg(fileName);
        showInformation(tr("The file '%1' could not be written.").arg(fileName.toHtmlEscaped()));
        return;
    }
    showNotReadyNotice();
}

void VNAPrintEngine::showNotReadyNotice()
{
    if (pagesNotReady.isEmpty())
        return;
    QStringList names;
    for (const QString& name : qAsConst(pagesNotReady))
        names.append(name.toHtmlEscaped());
    showInformation(tr("Some pages were not ready in time; the output may be incomplete:<br>%1")
                        .arg(names.join(QStringLiteral("<br>"))));
}

void VNAPrintEngine::showInformation(const QString& text)
{
    VNAMessageBox box(ownerWidget());
    box.setMessage(tr("Information"), text, QDialogButtonBox::Ok);
    DialogRunner::current()->exec(box);
}

QString VNAPrintEngine::safeFileName(const QString& name)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString safe = name;
    for (QChar& c : safe) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || forbidden.contains(c))
            c = QLatin1Char('_');
    }
    if (safe.isEmpty() || safe == QLatin1String(".") || safe == QLatin1String(".."))
        return QString();
    return safe;
}
