// A measured page as the operator first sees it: in the program's main window at its default size
// with the test list open, in each language and colour scheme, with the page style sheet the
// program writes from the scheme.
#include "EndToEndReport.h"
#include "ReportOutputBench.h"
#include "TestFiles.h"
#include "VNAStyleManager.h"
#include "VNAWindowPalette.h"

#include <QFrame>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

namespace {

// Reads the first three numbers of a computed style such as "rgb(12, 34, 56)" or "rgba(12, 34, 56,
// 0.5)". The pattern stops after the third number, so alpha is ignored. Text that doesn't match
// gives an invalid QColor, which the caller must check with isValid().
QColor cssColor(const QString& text)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("rgba?\\((\\d+),\\s*(\\d+),\\s*(\\d+)")).match(text);
    return m.hasMatch() ? QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QColor();
}

} // namespace

class tst_MainWindowPageLayout : public QObject
{
    Q_OBJECT

private slots:
    void plotsFitTheDefaultWindow_data();
    void plotsFitTheDefaultWindow();
};

// Each row changes language and scheme together, so two runs cover both values of each. The last
// column is the legend text expected in that row's language.
void tst_MainWindowPageLayout::plotsFitTheDefaultWindow_data()
{
    QTest::addColumn<int>("locale");
    QTest::addColumn<int>("scheme");
    QTest::addColumn<QString>("upperLimit");
    QTest::newRow("English, Standard") << int(Tools::English) << 0 << QStringLiteral("Upper limit");
    QTest::newRow("Russian, Inverted") << int(Tools::Russian) << 1 << QStringLiteral("Верхний предел");
}

void tst_MainWindowPageLayout::plotsFitTheDefaultWindow()
{
    QFETCH(int, locale);
    QFETCH(int, scheme);
    QFETCH(QString, upperLimit);

    CoreTestBench bench;
    QVERIFY(copyShippedFolders(bench, "ZN1103"));
    QVERIFY(writeUncorrectedReport(bench));
    QVERIFY(copyTestTree(TESSARA_SOURCE_DIR "/localization", bench.programFolder() + "/localization"));
    // QFile::copy does not overwrite an existing file, so a copy already in the bench's folder has
    // to go first or the next check fails.
    QFile::remove(bench.cssFolder() + "/template_editmode.css");
    QVERIFY(QFile::copy(TESSARA_SOURCE_DIR "/data/css/template_editmode.css",
                        bench.cssFolder() + "/template_editmode.css"));
    SimServer* sim = bench.addAnalyzer("ZN1103", "21000001");
    RunningProgram program(bench, [locale, scheme](TessaraCore* core) {
        core->setLocale(Tools::Locale(locale));
        VNAStyleManager::instance()->setCurrentStyleNum(scheme);
    });
    TessaraMarlowChecker& window = program.window;
    VNATemplateEngine* engine = program.engine;
    // Taken before the measurement runs, so that the later comparison shows the run and its page
    // did not resize the window.
    const QSize defaultSize = window.size();

    QString verdict;
    runUncorrectedParameters(window, engine, sim, &verdict);
    // A failed check inside the helper returns from the helper alone. Without this test the code
    // would go on to index a template list that may lack the measured page.
    if (QTest::currentTestFailed())
        return;
    VNATemplate* page = engine->getTemplates().at(1);
    QTRY_VERIFY(window.isVisible());
    QCOMPARE(window.size(), defaultSize);
    QToolButton* navigate = window.findChild<QToolButton*>("navigateButton");
    QVERIFY(navigate);
    navigate->click();
    QVERIFY(window.findChild<QFrame*>("gbNavigate")->isVisible());

    // Every plot inside the view once the test list took its room: no horizontal scroll bar,
    // the x axis's unit drawn whole inside its plot.
    const QString fit = QStringLiteral(
        "(function () {"
        "  var view = document.documentElement.clientWidth, bad = [];"
        "  if (document.documentElement.scrollWidth > view) bad.push('page ' + document.documentElement.scrollWidth + ' > ' + view);"
        "  [].forEach.call(document.querySelectorAll('.plot svg'), function (svg) {"
        "    var width = svg.width.baseVal.value, id = svg.parentNode.parentNode.id;"
        "    if (width > view) bad.push(id + ' ' + width + ' > ' + view);"
        "    var units = [].filter.call(svg.querySelectorAll('text'), function (t) { return t.textContent === 'MHz' || t.textContent === 'МГц'; });"
        "    if (units.length !== 1) bad.push(id + ' unit texts: ' + units.length);"
        "    else { var box = units[0].getBBox(); if (box.x < 0 || box.x + box.width > width) bad.push(id + ' unit cut at ' + (box.x + box.width)); }"
        "  });"
        "  return document.querySelectorAll('.plot svg').length ? bad.join('; ') : 'no plot';"
        "})()");
    // The script returns an empty string when everything fits, otherwise the list of misfits, for
    // example "page 900 > 800" for a document 900 wide in a view of 800. A page without plots
    // answers "no plot", so it cannot pass by having nothing to measure. The comparison is
    // repeated for up to 5 s while the layout settles.
    QTRY_COMPARE_WITH_TIMEOUT(js(page, fit).toString(), QString(), 5000);
    // The view must have given up more than 300 pixels of the default width. This proves the open
    // test list really narrowed the page that was just measured.
    QVERIFY(page->getWebView()->width() < defaultSize.width() - 300);

    // The limit line's legend entry carries its name in the page's language, never its data key.
    QVERIFY(js(page, "plot_directivity.seriesNames()").toStringList().contains(upperLimit));
    // A NodeList has no map(), so the script borrows the one of Array.
    const QStringList legend = js(page, "[].map.call(document.querySelectorAll('#plot_directivity svg text'),"
                                        " function (t) { return t.textContent; })").toStringList();
    QVERIFY2(legend.contains(upperLimit), qPrintable(legend.join('|')));
    // QStringList::contains compares whole entries, so a longer text that merely includes "hi" or
    // "low" does not trip this.
    QVERIFY2(!legend.contains("hi") && !legend.contains("low"), qPrintable(legend.join('|')));

    // A refused configuration reads on the page in this scheme.
    js(page, "TemplateConfig.showError(-2)");
    const QColor text = cssColor(js(page, "getComputedStyle(document.getElementById('config_error')).color").toString());
    const QColor background = cssColor(js(page, "getComputedStyle(document.body).backgroundColor").toString());
    // An unparsed colour would still give some contrast figure, so both must be valid before the
    // ratio means anything.
    QVERIFY(text.isValid() && background.isValid());
    const double contrast = VNAWindowPalette::contrast(text, background);
    QVERIFY2(contrast >= VNAWindowPalette::kMinimumContrast,
             qPrintable(QStringLiteral("%1 on %2: %3").arg(text.name(), background.name()).arg(contrast)));
}

QTEST_MAIN(tst_MainWindowPageLayout)
#include "tst_MainWindowPageLayout.moc"
