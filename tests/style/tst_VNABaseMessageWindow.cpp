/*
 * Checks a frameless message window base class: its size and placement, dragging by the title bar,
 * background colour, footer and restyling. A small subclass exposes the protected parts and builds
 * a window in a fixed order: title bar, content, footer, then style sheet. Size fields have to be
 * set before that build, because the tests read the final size and position right after it. Mouse
 * events are sent directly to the title bar, and colours are read from a rendered image of the
 * window. The style manager is one shared object whose signals reach the open dialogs.
 */
#include "TemporaryHome.h"
#include "VNABaseMessageWindow.h"
#include "VNAStyleManager.h"

#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

// A dialog built by the builder protocol, with its protected parts open to the test.
class TestDialog : public VNABaseMessageWindow
{
public:
    using VNABaseMessageWindow::backgroundColor;
    using VNABaseMessageWindow::closeButton;
    using VNABaseMessageWindow::footer;
    using VNABaseMessageWindow::initFooter;
    using VNABaseMessageWindow::initTitleBar;
    using VNABaseMessageWindow::style;
    using VNABaseMessageWindow::titleBar;
    using VNABaseMessageWindow::titleLabel;
    using VNABaseMessageWindow::windowHeight;
    using VNABaseMessageWindow::windowWidth;

    // Null until build() runs; afterwards it is a child of the dialog, which deletes it.
    QLabel* content = nullptr;

    // The parts are created from top to bottom, so the content lands between title bar and footer.
    // Set windowWidth and windowHeight before calling. A non-null centerOn places the dialog over
    // that widget, while null leaves its position alone.
    void build(QWidget* centerOn = nullptr)
    {
        initTitleBar();
        titleLabel->setText(QStringLiteral("Title"));
        content = new QLabel(QStringLiteral("Some content"), this);
        mainLayout->addWidget(content);
        initFooter(centerOn);
        // Applies the manager's current scheme; up to this point the dialog has no style sheet.
        UpdateViewCss(VNAStyleManager::instance()->getCurrentStyle());
    }
};

namespace {

// Here button is the one that caused the event and held is the state after it: a left press passes
// LeftButton twice, a release passes NoButton as held, and a move passes NoButton as button.
// sendEvent delivers at once, so the result can be checked on the next line.
void sendMouse(QWidget* widget, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held,
               const QPoint& local)
{
    // The screen position is worked out from where the widget is now, so it shifts along once the
    // window has moved.
    QMouseEvent event(type, local, widget->mapToGlobal(local), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The whole window is rendered rather than the child alone, so a background painted by the parent
// shows through. The mapped point is used directly as an image pixel, which fits a scale factor of
// 1.
QColor pixelAt(QWidget* window, QWidget* child, const QPoint& inChild)
{
    return window->grab().toImage().pixelColor(child->mapTo(window, inChild));
}

} // namespace

class tst_VNABaseMessageWindow : public QObject
{
    Q_OBJECT

private:
    TemporaryHome m_home; // set before the style manager first reads the documents folder

private slots:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Creates the manager now, with the temporary home already in place, since members are
        // constructed before any slot runs.
        VNAStyleManager::instance();
    }

    void constructionAndDefaultSize()
    {
        TestDialog dialog;
        // The frameless hint is the only hint, and the window is no dialog-type window
        QCOMPARE(int(dialog.windowFlags() & ~Qt::WindowType_Mask), int(Qt::FramelessWindowHint));
        QVERIFY(dialog.windowType() != Qt::Dialog);
        QCOMPARE(dialog.sizePolicy().horizontalPolicy(), QSizePolicy::Maximum);
        QVERIFY(dialog.styleSheet().isEmpty());
        QCOMPARE(dialog.footer, nullptr);

        // The width of 333 survives build() but the height becomes 150, so by default only the
        // height field holds a size of its own.
        dialog.resize(333, 444);
        dialog.build();
        QCOMPARE(dialog.size(), QSize(333, 150));
        QCOMPARE(dialog.footer->minimumHeight(), 8);
        QCOMPARE(dialog.closeButton->toolTip(), QStringLiteral("close"));
        QCOMPARE(dialog.closeButton->parentWidget(), dialog.titleBar);
        QCOMPARE(dialog.titleLabel->parentWidget(), dialog.titleBar);
        QVERIFY(!dialog.titleBar->isMovable());
    }

    // A field of -1 keeps the dimension the dialog already has; any other value in these rows
    // replaces it. With both at -1 the height stays 444 instead of the default 150.
    void sizeFields_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("both kept") << -1 << -1 << QSize(333, 444);
        QTest::newRow("width only") << 500 << -1 << QSize(500, 444);
        QTest::newRow("both set") << 500 << 200 << QSize(500, 200);
    }
    void sizeFields()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(QSize, expected);
        TestDialog dialog;
        dialog.resize(333, 444);
        dialog.windowWidth = width;
        dialog.windowHeight = height;
        dialog.build();
        QCOMPARE(dialog.size(), expected);
    }

    // Centres of both frames coincide, each half taken with truncation toward zero.
    void centring_data()
    {
        QTest::addColumn<QRect>("target");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("expected");
        // QRect's right edge is 100 + 400 - 1 = 499, so the centre is (100 + 499) / 2 = 299. The
        // dialog's half is (200 - 1) / 2 = 99, which gives x = 200. For y, 349 - 74 = 275.
        QTest::newRow("even sizes") << QRect(100, 200, 400, 300) << QSize(200, 150) << QPoint(200, 275);
        // x is (0 + 100) / 2 - 19 / 2 = 50 - 9 = 41, and y is 25 - 5 = 20.
        QTest::newRow("odd sizes") << QRect(0, 0, 101, 51) << QSize(20, 11) << QPoint(41, 20);
        // x is (10 + 59) / 2 - 299 / 2 = 34 - 149 = -115: the dialog is not pushed back to
        // positive coordinates.
        QTest::newRow("dialog larger than target") << QRect(10, 10, 50, 50) << QSize(300, 150) << QPoint(-115, -40);
        // (-101 + -2) / 2 is -51 with truncation, -52 when rounded down
        QTest::newRow("negative coordinates") << QRect(-101, -51, 100, 50) << QSize(11, 11) << QPoint(-56, -31);
    }
    void centring()
    {
        QFETCH(QRect, target);
        QFETCH(QSize, size);
        QFETCH(QPoint, expected);
        QWidget widget;
        widget.setGeometry(target);
        // The widget is never shown and so has no window frame; the expected points rely on both
        // rectangles being equal.
        QCOMPARE(widget.frameGeometry(), target);

        TestDialog dialog;
        dialog.windowWidth = size.width();
        dialog.windowHeight = size.height();
        // A starting point that matches none of the expected ones, so the final position must come
        // from the centring.
        dialog.move(7, 7);
        dialog.build(&widget);
        QCOMPARE(dialog.pos(), expected);
    }

    void noWidgetMeansNoMove()
    {
        TestDialog dialog;
        dialog.move(17, 23);
        dialog.build(nullptr);
        QCOMPARE(dialog.pos(), QPoint(17, 23));
    }

    void dragging()
    {
        TestDialog dialog;
        dialog.windowWidth = 300;
        dialog.build();
        dialog.move(100, 100);
        dialog.show();
        // The window must really be on screen before its position is taken as the reference for
        // the moves.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QPoint start = dialog.pos();
        const QPoint grip(40, 5); // on the title bar
        QVERIFY(dialog.titleBar->rect().contains(grip));
        // Stored once as a fixed screen point. The title bar travels with the window, so mapping
        // the grip again after a move would give another point.
        const QPoint gripOnScreen = dialog.titleBar->mapToGlobal(grip);

        // The right button moves nothing
        sendMouse(dialog.titleBar, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, grip);
        sendMouse(dialog.titleBar, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, grip + QPoint(50, 60));
        sendMouse(dialog.titleBar, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, grip + QPoint(50, 60));
        QCOMPARE(dialog.pos(), start);

        // A left drag from the title bar follows the cursor; a move to the press point is no jump
        sendMouse(dialog.titleBar, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grip);
        // Built by hand to set the screen position separately. The local point stays at the grip,
        // as it does when the window keeps up with the cursor, and only the screen point changes.
        QMouseEvent still(QEvent::MouseMove, QPointF(grip), QPointF(gripOnScreen), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog.titleBar, &still);
        QCOMPARE(dialog.pos(), start);
        QMouseEvent moved(QEvent::MouseMove, QPointF(grip), QPointF(gripOnScreen + QPoint(50, 60)), Qt::NoButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog.titleBar, &moved);
        // The window moves by exactly the cursor's way on screen, 50 right and 60 down.
        QCOMPARE(dialog.pos(), start + QPoint(50, 60));
        sendMouse(dialog.titleBar, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, grip);

        // After the release a move with no button held does nothing
        QMouseEvent after(QEvent::MouseMove, QPointF(grip), QPointF(gripOnScreen + QPoint(200, 200)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
        // The cursor is 200 away from the grip, so a drag still active would show up as a jump.
        QApplication::sendEvent(dialog.titleBar, &after);
        QCOMPARE(dialog.pos(), start + QPoint(50, 60));
    }

    void backgroundColourShowsAfterTheNextRestyle()
    {
        TestDialog dialog;
        dialog.windowWidth = 300;
        dialog.build();
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // The middle of the footer, away from the window's border.
        const QPoint inFooter(dialog.footer->width() / 2, dialog.footer->height() / 2);
        const QPoint inLabel(10, dialog.content->height() / 2); // past the label's margin
        QCOMPARE(pixelAt(&dialog, dialog.footer, inFooter), QColor("#252527"));

        dialog.setBackgroundColor(QStringLiteral("#373738"));
        // Setting the colour only takes effect with the next restyle, so neither the pixel nor the
        // style sheet has changed yet.
        QCOMPARE(pixelAt(&dialog, dialog.footer, inFooter), QColor("#252527"));
        QVERIFY(!dialog.styleSheet().contains(QStringLiteral("background-color: #373738;}")));

        dialog.UpdateCss();
        QCOMPARE(pixelAt(&dialog, dialog.footer, inFooter), QColor("#373738"));
        QVERIFY(dialog.styleSheet().contains(QStringLiteral("QDialog{   border: 1px solid #767678;   padding: 0px 5px 0px 1px;   background-color: #373738;}")));
        // The label keeps its own colour; the new one applies to the window and shows where the
        // footer lets it through.
        QCOMPARE(pixelAt(&dialog, dialog.content, inLabel), QColor("#252527"));
    }

    void footerBeforeAndAfterInit()
    {
        TestDialog dialog;
        // Must be registered before the call that logs. It also acts as a check, since the test
        // fails if the announced message never arrives.
        QTest::ignoreMessage(QtWarningMsg, "VNABaseMessageWindow::hideFooter(): Footer not initialized");
        dialog.hideFooter();
        QTest::ignoreMessage(QtWarningMsg, "VNABaseMessageWindow::showFooter(): Footer not initialized");
        dialog.showFooter();

        dialog.build();
        dialog.hideFooter();
        // Hiding shrinks the minimum height to 1, not 0, and showing again gives 4, not the 8 that
        // a fresh build sets.
        QCOMPARE(dialog.footer->minimumHeight(), 1);
        dialog.showFooter();
        QCOMPARE(dialog.footer->minimumHeight(), 4);
    }

    void managerSignalsRestyleEveryOpenDialog()
    {
        TestDialog first;
        TestDialog second;
        first.build();
        second.build();
        // Only the first dialog is shown; the second stays hidden and must be restyled all the
        // same.
        first.show();
        const QString normal = QStringLiteral("font-size: 16px;font-family: Calibri, Arial, sans-serif;");
        const QString large = QStringLiteral("font-size: 20px;font-family: Calibri, Arial, sans-serif;");
        QVERIFY(first.styleSheet().contains(normal));

        // The number picks a font size: 2 gives 20px and 0 gives 16px. Emitting the manager's
        // signal directly tests the dialogs' connections alone.
        emit VNAStyleManager::instance()->signalUpdateCurrentFont(2);
        for (TestDialog* dialog : {&first, &second}) {
            QVERIFY(dialog->styleSheet().contains(large));
            QVERIFY(!dialog->styleSheet().contains(normal));
            QCOMPARE(dialog->titleLabel->styleSheet(), large + QStringLiteral("margin-left:5px;color:white;background-color: #373738;border:none;"));
        }
        emit VNAStyleManager::instance()->signalUpdateCurrentFont(0);
        QVERIFY(second.styleSheet().contains(normal));

        // A scheme that holds nothing but the text font, so 30px Mono in the sheet can only come
        // from the signal's argument.
        VNAStyle other;
        other.setFont(QStringLiteral("FONT_TEXT"), VNAFont({30}, QStringLiteral("Mono")));
        emit VNAStyleManager::instance()->signalUpdateStyle(other);
        QVERIFY(first.styleSheet().contains(QStringLiteral("font-size: 30px;font-family: Mono;")));
        // The manager outlives this test, so it is initialised again for the next one.
        VNAStyleManager::instance()->initStyles();
    }

    // A scheme without the text font: the critical line, and the default font in the sheets.
    void styleWithoutTextFont()
    {
        TestDialog dialog;
        // The text has to match the logged line exactly, including the missing space before "not".
        QTest::ignoreMessage(QtCriticalMsg, "VNAStyle::getFont: Font FONT_TEXTnot found!");
        dialog.UpdateCss(); // before the builder: only what exists is styled
        // Since build() is left out, the dialog was given no scheme. The 12px default differs from
        // the 16px of the loaded scheme, which shows where the font came from.
        QVERIFY(dialog.styleSheet().contains(QStringLiteral("font-size: 12px;font-family: Calibri, Arial, sans-serif;")));
        QCOMPARE(dialog.titleBar, nullptr);
    }
};

// Generates main() with a QApplication, which the widgets here need before they can be created.
QTEST_MAIN(tst_VNABaseMessageWindow)
#include "tst_VNABaseMessageWindow.moc"
