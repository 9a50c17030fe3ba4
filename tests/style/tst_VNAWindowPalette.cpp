// Readable states of the windows: the contrast of every text the windows dim against its
// background, in both built-in schemes as their style files define them.
#include "TemporaryHome.h"
#include "VNAStyleManager.h"
#include "VNAWindowPalette.h"

#include <QtTest>

class tst_VNAWindowPalette : public QObject
{
    Q_OBJECT

    TemporaryHome m_home; // set before the style manager first reads the documents folder

private slots:
    // Reference values of the contrast definition: black on white is the largest, 21:1; #767676
    // is the darkest grey that still reaches 4.5:1 on white, #777777 the first that does not.
    void contrastFollowsTheDefinition_data()
    {
        QTest::addColumn<QColor>("a");
        QTest::addColumn<QColor>("b");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("order does not matter") << QColor(Qt::white) << QColor(Qt::black) << 21.0;
        QTest::newRow("same colour") << QColor("#373738") << QColor("#373738") << 1.0;
        QTest::newRow("#767676 on white") << QColor("#767676") << QColor(Qt::white) << 4.54;
        QTest::newRow("#777777 on white") << QColor("#777777") << QColor(Qt::white) << 4.48;
        QTest::newRow("pure blue on white") << QColor(Qt::blue) << QColor(Qt::white) << 8.59;
    }
    void contrastFollowsTheDefinition()
    {
        QFETCH(QColor, a);
        QFETCH(QColor, b);
        QFETCH(double, ratio);
        QCOMPARE(qRound(VNAWindowPalette::contrast(a, b) * 100) / 100.0, ratio);
    }

    // A readable colour stays; an unreadable one moves toward black or white just far enough.
    void readableMovesOnlyAsFarAsNeeded_data()
    {
        QTest::addColumn<QColor>("wanted");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("kept");
        QTest::newRow("white on the dark window") << QColor(Qt::white) << QColor("#373738") << true;
        QTest::newRow("old disabled label, dark on dark") << QColor(55, 55, 56) << QColor("#373738") << false;
        QTest::newRow("old title suffix #252527 on #373738") << QColor("#252527") << QColor("#373738") << false;
        QTest::newRow("white on light grey") << QColor("#FEFEFE") << QColor("#A0A0A0") << false;
        QTest::newRow("mid grey on mid grey") << QColor("#808080") << QColor("#777777") << false;
    }
    void readableMovesOnlyAsFarAsNeeded()
    {
        QFETCH(QColor, wanted);
        QFETCH(QColor, background);
        QFETCH(bool, kept);
        const QColor result = VNAWindowPalette::readable(wanted, background);
        QVERIFY2(VNAWindowPalette::contrast(result, background) >= VNAWindowPalette::kMinimumContrast,
                 qPrintable(result.name()));
        QCOMPARE(result == wanted.toRgb(), kept);
        if (!kept) {
            // One step less of the way would not read.
            const QColor target = VNAWindowPalette::contrast(Qt::white, background)
                    >= VNAWindowPalette::contrast(Qt::black, background) ? QColor(Qt::white) : QColor(Qt::black);
            const int step = target == QColor(Qt::white) ? -2 : 2;
            const QColor less(qBound(0, result.red() + step, 255), qBound(0, result.green() + step, 255),
                              qBound(0, result.blue() + step, 255));
            QVERIFY2(VNAWindowPalette::contrast(less, background) < VNAWindowPalette::kMinimumContrast,
                     qPrintable(result.name() + " could be " + less.name()));
        }
    }

    // Every text the windows dim or take from a scheme, on its background, from the style files.
    void schemesKeepTextsReadable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("pair");
        const QStringList pairs{"title suffix", "disabled tool button", "hint", "button", "hovered button",
                                "disabled button", "input field"};
        for (const QString& path : {QStringLiteral(":/Styles/normal.xml"), QStringLiteral(":/Styles/inverted.xml")})
            for (const QString& pair : pairs)
                QTest::addRow("%s, %s", qPrintable(QFileInfo(path).baseName()), qPrintable(pair)) << path << pair;
    }
    void schemesKeepTextsReadable()
    {
        QFETCH(QString, path);
        QFETCH(QString, pair);
        bool ok = false;
        const VNAStyle style = VNAStyleManager::instance()->loadStyleFromFile(path, ok);
        QVERIFY(ok);
        const VNAWindowPalette p(style);
        const QMap<QString, QPair<QColor, QColor>> pairs{
            {"title suffix", {p.windowDimmedText, p.window}},
            {"disabled tool button", {p.windowDisabledText, p.window}},
            {"hint", {p.hintText, p.body}},
            {"button", {p.buttonText, p.button}},
            {"hovered button", {p.buttonActiveText, p.buttonActive}},
            {"disabled button", {p.buttonDisabledText, p.buttonDisabled}},
            {"input field", {p.inputText, p.input}},
        };
        QVERIFY(pairs.contains(pair));
        const QColor text = pairs.value(pair).first;
        const QColor background = pairs.value(pair).second;
        const double ratio = VNAWindowPalette::contrast(text, background);
        qInfo("%s: %s on %s, %.2f:1", qPrintable(style.getName()), qPrintable(text.name()),
              qPrintable(background.name()), ratio);
        QVERIFY2(ratio >= VNAWindowPalette::kMinimumContrast, qPrintable(QString::number(ratio)));
        // The scheme's own colours, not the fall-backs for a scheme that lacks them.
        if (pair == QLatin1String("button"))
            QCOMPARE(p.button, style.getItem("BUTTON").colors.value("COLOR_BTN").getColor());
    }
};

QTEST_MAIN(tst_VNAWindowPalette)
#include "tst_VNAWindowPalette.moc"
