// The program as started with -RU on the Russian periodic configuration of ZN1103: the start
// screen, the settings window, the main window, the print and export dialog and every page of
// the report in EDIT mode show no English text. The walk runs offscreen against the simulated
// analyzer; what it reads is what the operator sees: widget texts, tool tips, window titles and
// each page's rendered text.
#include "ChoiceListWidget.h"
#include "CoreTestBench.h"
#include "DialogRunner.h"
#include "EndToEndReport.h"
#include "FirstScreen.h"
#include "ResourceLanguage.h"
#include "RussianTranslators.h"
#include "TessaraMarlowChecker.h"
#include "TestFiles.h"
#include "VNAGroupsSelectDialog.h"
#include "VNASettingsWindow.h"
#include "VNATemplate.h"
#include "VNAWebView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QTabBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Latin words of a Russian interface that are not English text, each with its reason. A word
// with a digit (ZN1103, S11, N50) is a designation and never counts.
struct Exception
{
    const char* word;
    const char* reason;
};
const Exception kExceptions[] = {
    {"Tessara", "the program's name"},
    {"Halvern", "the analyzer maker's name"},
    {"NetScopeT", "the name of an analyzer's software"},
    {"NetScopeR", "the name of an analyzer's software"},
    {"periodic_ru", "the configuration's name, as the operator selects it"},
    {"orf", "the report files' extension, part of every report file name"},
    {"Excel", "the spreadsheet program's name, which the export is named after"},
    {"OK", "the button as Qt's own Russian catalogue and Russian interfaces write it"},
    {"PDF", "the file format's name"},
    {"JS", "the page script language's name (debug console)"},
    {"IP", "the network protocol's name"},
    {"GPIB", "the instrument bus standard's name"},
    {"ISO", "standard's name (ISO/IEC 17025)"},
    {"IEC", "standard's name (ISO/IEC 17025)"},
    {"SOLR", "the calibration method's name, also in Russian records"},
    {"°C", "the degree Celsius, written so in Russian too"},
};

// Widgets whose whole text is not the program's own, by object name, with the reason.
const Exception kForeignWidgets[] = {
    {"lQTPath", "menu paths of the analyzer's software, written as that software shows them"},
};

QString plain(const QString& text)
{
    return Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

// The Latin words of `text` that are English text in a Russian interface.
QStringList englishWords(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("°?[A-Za-z][A-Za-z0-9_]*"));
    QStringList found;
    auto matches = word.globalMatch(text);
    while (matches.hasNext()) {
        const QString w = matches.next().captured();
        if (w.contains(QRegularExpression(QStringLiteral("\\d"))))
            continue;
        bool excepted = false;
        for (const Exception& e : kExceptions)
            excepted = excepted || w == QString::fromUtf8(e.word);
        if (!excepted)
            found << w;
    }
    return found;
}

// "where: text" of every text of `top` and its children that holds an English word.
QStringList englishTexts(QWidget* top, const QString& where)
{
    QStringList texts;
    auto check = [&](const QString& kind, const QString& raw) {
        const QString text = plain(raw).simplified();
        if (!englishWords(text).isEmpty())
            texts << where + " " + kind + ": " + text;
    };
    QList<QWidget*> widgets{top};
    widgets += top->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (qobject_cast<VNAWebView*>(w) || (w->parentWidget() && qobject_cast<VNAWebView*>(w->parentWidget())))
            continue;
        bool foreign = false;
        for (const Exception& e : kForeignWidgets)
            foreign = foreign || w->objectName().startsWith(QLatin1String(e.word));
        if (foreign)
            continue;
        const QString name = QString::fromLatin1(w->metaObject()->className()) + "#" + w->objectName();
        if (w->isWindow())
            check(name + " title", w->windowTitle());
        check(name + " tip", w->toolTip());
        if (auto* label = qobject_cast<QLabel*>(w))
            check(name, label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            check(name, button->text());
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            check(name, box->title());
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            check(name + " placeholder", edit->placeholderText());
        else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                check(name, combo->itemText(i));
        } else if (auto* list = qobject_cast<QListWidget*>(w)) {
            for (int i = 0; i < list->count(); ++i)
                check(name, list->item(i)->text());
        } else if (auto* tabs = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < tabs->count(); ++i)
                check(name, tabs->tabText(i));
        }
    }
    return texts;
}

// Reads the print and export dialog, with the hint of every print method, and cancels it.
class DialogReader : public DialogRunner
{
public:
    DialogReader() { DialogRunner::setCurrent(this); }
    ~DialogReader() override { DialogRunner::setCurrent(nullptr); }

    int exec(QDialog& dialog) override
    {
        ++shown;
        texts += englishTexts(&dialog, "dialog");
        if (auto* groups = qobject_cast<VNAGroupsSelectDialog*>(&dialog)) {
            for (ChoiceListWidget* list : dialog.findChildren<ChoiceListWidget*>()) {
                for (int i = 0; list->kind == 0 && i < list->count(); ++i) {
                    groups->slotSelectPrintItem(list->item(i));
                    texts += englishTexts(&dialog, "dialog, print method " + QString::number(i));
                }
            }
        }
        return QDialog::Rejected;
    }

    int shown = 0;
    QStringList texts;
};

// Lists every English text found (a failure message would be cut short) and fails on any.
#define report(texts)                                                                              \
    do {                                                                                           \
        for (const QString& text : texts)                                                          \
            qWarning().noquote() << "English text:" << text;                                       \
        QVERIFY2(texts.isEmpty(), qPrintable(QString::number(texts.size()) + " English texts, listed above")); \
    } while (false)

} // namespace

class tst_RussianInterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startScreen();
    void settingsWindow();
    void mainWindowAndPages();
    void printAndExportDialog();
    void cleanupTestCase();

private:
    std::unique_ptr<RussianTranslators> translators;
    std::unique_ptr<CoreTestBench> bench;
    std::unique_ptr<RunningProgram> program;
    SimServer* sim = nullptr;
};

void tst_RussianInterface::initTestCase()
{
    bench = std::make_unique<CoreTestBench>();
    QVERIFY(copyTestTree(TESSARA_SOURCE_DIR "/devices/ZN1103", bench->devicesFolder() + "/ZN1103"));
    QVERIFY(copyTestTree(TESSARA_DATA_DIR "/javascript", bench->home() + "/Corvex/data/javascript"));
    QVERIFY(copyTestTree(TESSARA_SOURCE_DIR "/data/resource", bench->home() + "/Corvex/data/resource"));
    QVERIFY(copyTestTree(TESSARA_SOURCE_DIR "/localization", bench->programFolder() + "/localization"));
    sim = bench->addAnalyzer("ZN1103", "21000001");
    translators = std::make_unique<RussianTranslators>();
    QCOMPARE(translators->install(TESSARA_BIN_DIR "/localization/"), 4);
    program = std::make_unique<RunningProgram>(*bench, [this](TessaraCore* core) {
        // What main() does with -debug -mode:periodic_ru -RU; the addresses are the configuration's.
        core->setConfigName("periodic_ru");
        bench->settings()->setAddressList({QStringLiteral("127.0.0.1:%1").arg(sim->port())});
        core->setDebug(true);
        core->setLocale(Tools::Russian);
        Os::selectResourceLanguage(core->getLocalization());
    });
    QCOMPARE(program->core->getLocalization(), 1);
}

void tst_RussianInterface::startScreen()
{
    program->window.FirstWindowShow();
    program->window.connectDevices();
    FirstScreen* screen = program->window.getFirstScreen();
    QTRY_COMPARE_WITH_TIMEOUT(screen->findChild<QListWidget*>("listDevs")->count(), 1, 10000);
    const QStringList texts = englishTexts(screen, "start screen");
    report(texts);
}

void tst_RussianInterface::settingsWindow()
{
    VNASettingsWindow settings(program->window.getFirstScreen(), program->core);
    const QStringList texts = englishTexts(&settings, "settings");
    settings.rejectAction();
    report(texts);
}

void tst_RussianInterface::mainWindowAndPages()
{
    VNATemplateEngine* engine = program->engine;
    program->window.openNewReport("ZN1103");
    QTRY_VERIFY_WITH_TIMEOUT(engine->getCountTemplate() > 10, 20000);
    QStringList texts = englishTexts(&program->window, "main window");
    for (int i = 0; i < engine->getCountTemplate(); ++i) {
        VNATemplate* page = engine->getTemplates().at(i);
        engine->ShowTemplate(i);
        QVERIFY(QTest::qWaitFor([page] {
            VNAWebView* view = page->getWebView();
            return !view->isLoadPending() && view->isLoaded()
                && js(page, "document.readyState").toString() == QLatin1String("complete");
        }, 60000));
        QTest::qWait(100);
        const QString body = js(page, "document.body.innerText").toString();
        // A page that shows nothing, or nothing Russian, was not walked.
        QVERIFY2(body.contains(QRegularExpression(QStringLiteral("[А-Яа-яЁё]"))), qPrintable(page->getName()));
        for (const QString& line : body.split('\n')) {
            if (!englishWords(line).isEmpty())
                texts << page->getName() + ": " + line.simplified();
        }
    }
    report(texts);
}

// Saving as PDF and printing ask the same dialog, printing with the Excel export offered too.
void tst_RussianInterface::printAndExportDialog()
{
    DialogReader reader;
    program->engine->slotReportSaveToPDF();
    program->engine->slotReportPrint();
    QCOMPARE(reader.shown, 2);
    report(reader.texts);
}

void tst_RussianInterface::cleanupTestCase()
{
    if (program)
        closeReport(program->engine);
    program.reset();
    bench.reset();
    Os::selectResourceLanguage(0);
}

QTEST_MAIN(tst_RussianInterface)
#include "tst_RussianInterface.moc"
