#pragma once

#include "Helpers.h"
#include "PrintPage.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QWebElement>

class QPrinter;
class QProgressDialog;
class QWebFrame;
class QWidget;
class VNATemplate;
class VNATemplateEngine;
class VNAWebView;

namespace Tools {
class LocalizationCore;
}

// A print job: the pages one print method names, loaded in its print layout into hidden views
// of their own, laid out onto printer pages and painted into a print preview or a PDF file.
// The engine makes one on its stack per print, PDF or instruction request; the job owns its
// views and deletes them with itself, the pages stay the engine's.
//
// What a print page must provide (roles, buffer area, isPrinted(), InsertEndDocument, the page
// numbers) is written down with the templates, in app/resources/templates/README.md.
//
// The sources are split by role: VNAPrintEngine.cpp (method, loading, preview and PDF),
// VNAPrintEngineLayout.cpp (laying out and painting report and instruction pages) and
// VNAPrintEngineInstruction.cpp (the export of instruction pages in debug mode).
class VNAPrintEngine : public QObject
{
    Q_OBJECT

public:
    // One laid-out printer page and the index of the view whose document paints it.
    struct OutputPage
    {
        PrintPage page;
        int view = 0;
    };

    // The width (CSS pixels) the print views lay their pages out at.
    static constexpr int printViewWidth = 1000;

    // `owner` parents the job's dialogs when it is a widget.
    VNAPrintEngine(const QList<VNATemplate*>& pages, QObject* owner, QObject* parent = nullptr);
    VNAPrintEngine(const QList<VNATemplate*>& pages, QWidget* owner, Tools::LocalizationCore* core, QObject* parent);
    ~VNAPrintEngine() override;

    // Takes the method (the operator's date of issue only when the method has an end of
    // document) and keeps the pages it names, in its order. Always true.
    bool setPrintMethod(Helpers::VNAPrintMode method, bool dateOfIssue);
    // Takes the method's fields as they are; the pages stay.
    void storePrintMethod(const Helpers::VNAPrintMode& method);
    // Loads every page into a hidden view of its own and collects its print elements.
    void LoadTemplates(VNATemplateEngine* engine);
    // Appends `style` (a whole style element; an empty one when empty) to the head of view `index`.
    void insertStyle(int index, const QString& style);

    // Report pages (every mode but 5): pages [first, end) laid out and painted on `printer`.
    void RenderTemplate(QPrinter* printer, int first, int end);
    // Instruction pages (mode 5); in debug mode they are exported as HTML first.
    void RenderTemplateInstruction(QPrinter* printer, int first, int end);

    // The modal print preview, from which the operator prints.
    void showPrintPreview(VNATemplateEngine* engine);
    // Asks for a file name and writes the pages as PDF.
    void saveToPdf(VNATemplateEngine* engine);

    // The page geometry of an output (in millimetres, left, top, right, bottom) and whether it
    // is Letter rather than A4.
    struct PageSetup
    {
        double left;
        double top;
        double right;
        double bottom;
        bool letter;
    };
    static PageSetup pageSetup(int printMode, bool pdf);

    // Read access for the engine and the tests.
    const QList<VNATemplate*>& getTemplates() const { return templates; }
    const QList<VNAWebView*>& getViews() const { return views; }
    const QList<QList<QWebElement>>& getPrintElements() const { return printElements; }
    int getPrintMode() const { return printMode; }
    bool isDateOfIssue() const { return dateOfIssue; }
    bool isEndOfDocumentEnabled() const { return endOfDocumentEnabled; }
    // The printer pages of the last layout pass, in order.
    const QVector<OutputPage>& lastLayout() const { return output; }
    // The names of the pages that did not report ready in time at the last load.
    QStringList getPagesNotReady() const { return pagesNotReady; }

    // The progress dialog of loading `maximum` pages, in the program's look, shown.
    static QProgressDialog* makeProgressDialog(int maximum);

    // The instruction export's folder and file names: "\ / : * ? \" < > |" and control
    // characters become "_"; "." and ".." are refused (empty result).
    static QString safeFileName(const QString& name);

public slots:
    void slotRenderAllTemplate(QPrinter* printer);

private:
    struct Layout;

    QWidget* ownerWidget() const;
    Helpers::VNAPrintMode storedMethod() const;
    // The output operations end here: a notice names the pages used before they were ready.
    void showNotReadyNotice();
    // "Information" with `text`, run through the dialog runner.
    void showInformation(const QString& text);

    // Laying out (VNAPrintEngineLayout.cpp).
    bool beginLayout(Layout& layout, QPrinter* printer, int first, int end);
    void layoutPage(Layout& layout, int index, bool instruction);
    void placeElements(Layout& layout, int index, const QList<QWebElement>& elements, bool instruction);
    void splitTable(Layout& layout, int index, QWebElement table);
    void splitList(Layout& layout, int index, QWebElement list);
    void breakPage(Layout& layout, int index);
    void appendEndOfDocument(Layout& layout);
    void paint(Layout& layout, const QStringList& pageStyles);
    double heightOf(const Layout& layout, const QWebElement& element) const;
    double tableStartHeight(const Layout& layout, const QWebElement& table) const;

    // Debug export of instruction pages (VNAPrintEngineInstruction.cpp).
    void exportInstructionPages();

    QList<VNATemplate*> templates;
    QObject* owner = nullptr;
    VNATemplateEngine* engine = nullptr;
    QList<VNAWebView*> views;
    QList<QList<QWebElement>> printElements;
    QString printSelector;
    QString instructionSelector;
    int printMode = Helpers::BASE_PRINT;
    QString printMethodName;
    bool endOfDocumentEnabled = false;
    bool dateOfIssue = false;
    bool isInstruction = false;
    QList<Helpers::VNATemplateNameKey> tests;

    QVector<OutputPage> output;
    QList<QWebElement> closedParts; // left at the ends of the bodies by the last pass
    QStringList pagesNotReady;
    bool paintingBegan = false;
};
