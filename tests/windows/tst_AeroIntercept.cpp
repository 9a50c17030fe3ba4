/*
 * Drives an AeroIntercept with synthetic mouse and key events on a shown frameless window and
 * checks where that window ends up: snapped, halved, resized, restored or left alone. The screen
 * areas are replaced by fixed ones before a window is built, so the expected rectangles do not
 * depend on the machine. Mouse events go through Window::mouse() and are delivered at once, so
 * most results can be read on the next line; the preview's animation is what takes time. The
 * preview and the ripple have no parent and are found by searching the top-level widgets.
 */
#include "AeroIntercept.h"
#include "HookKeyboard.h"
#include "ScreenLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QMovie>
#include <QSignalSpy>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

// Generated by Qt's resource compiler in the global namespace, so they are declared outside the
// unnamed one, where the names would mean other functions. They let a test unload the resources
// and load them again.
int qCleanupResources_resources();
int qInitResources_resources();

namespace {

// Pixels run from 0 to 1919 and from 0 to 1039; the last column and row matter for the snap zones
// and the bottom limit.
const QRect kScreen(0, 0, 1920, 1040);
const QRect kLeftScreen(0, 0, 1920, 1040);
// Starts on the column right after the left screen, so 1919 and 1920 are neighbours and the outer
// right edge is 3839.
const QRect kRightScreen(1920, 0, 1920, 1040);
constexpr int kTitleHeight = 30;

// A frameless window set up as its owners set it up: a title tool bar at the top, a body
// that takes the keyboard focus, the intercept on the window and its children.
class Window : public QWidget
{
public:
    // The order matters: children() lists only what exists at the time of the call, so the tool
    // bar and the body are created before the intercept is installed on them.
    explicit Window(const QRect& geometry, bool fixed = false)
    {
        // Without a frame pos() and geometry() share one corner, so the tests can calculate with
        // either.
        setWindowFlags(Qt::FramelessWindowHint);
        setMinimumSize(200, 150);
        aero = new AeroIntercept(this);
        aero->fixedMode = fixed;
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        titleBar = new QToolBar(this);
        titleBar->setFixedHeight(kTitleHeight);
        auto* filler = new QLabel(titleBar);
        // Without tracking a widget gets mouse moves only while a button is held, and hovering
        // would go unnoticed.
        filler->setMouseTracking(true);
        // children() holds direct children only and the filler sits inside the tool bar, so it
        // gets the filter by hand.
        filler->installEventFilter(aero);
        titleBar->addWidget(filler);
        body = new QWidget(this);
        body->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(titleBar);
        layout->addWidget(body);
        installEventFilter(aero);
        setMouseTracking(true);
        aero->installIntercept(children());
        setGeometry(geometry);
        show();
        QApplication::setActiveWindow(this);
        // Key events sent to the window go to its focus widget, so the body is where a KeyWatch
        // can see what was not consumed. The window is made active first because focus takes
        // effect only in the active window.
        body->setFocus();
        // The preview's state machine starts with the event loop.
        QCoreApplication::processEvents();
    }
    // Runs before QWidget's destructor deletes the children, so the intercept goes while the
    // widgets it filters still exist.
    ~Window() override { delete aero; }

    AeroIntercept* aero;
    QToolBar* titleBar;
    QWidget* body;

    // Mouse events as the window receives them: `global` on the screen, local from the
    // window's position at that moment.
    void mouse(QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // Worked out anew for each event, because a drag moves the window: a press at (400, 210)
        // on a window at (300, 200) is (100, 10) inside it.
        const QPointF local = global - pos();
        QMouseEvent event(type, local, local, global, button, buttons, Qt::NoModifier);
        QApplication::sendEvent(this, &event);
    }
    void press(const QPoint& global) { mouse(QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton); }
    // A move is caused by no button, so the button is NoButton and the held ones come last. That
    // last argument is all that separates a drag from a hover.
    void dragTo(const QPoint& global) { mouse(QEvent::MouseMove, global, Qt::NoButton, Qt::LeftButton); }
    void hover(const QPoint& global) { mouse(QEvent::MouseMove, global, Qt::NoButton, Qt::NoButton); }
    void release(const QPoint& global) { mouse(QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton); }
    // Sends the double click and its release, without the press and release of the first click
    // that a desktop would send before them.
    void doubleClick(const QPoint& global)
    {
        mouse(QEvent::MouseButtonDblClick, global, Qt::LeftButton, Qt::LeftButton);
        release(global);
    }
    // A point on the title bar, `x` from the window's left edge.
    QPoint title(int x = 100) const { return pos() + QPoint(x, 10); }

    // The keys go to the QWindow, the way platform input arrives, and from there to the focus
    // widget. windowHandle() exists only once the window has been shown, which the constructor
    // sees to.
    void key(Qt::Key key)
    {
        QApplication::setActiveWindow(this);
        QTest::keyClick(windowHandle(), key, Qt::MetaModifier);
    }
};

// Counts the arrow-key presses that reach a widget.
class KeyWatch : public QObject
{
public:
    // Both the widget's child and a stack object, so it has to be declared after the window and
    // die first; otherwise the widget would delete it. The filter installed last runs first, so a
    // press is counted before an earlier filter on the same widget can consume it.
    explicit KeyWatch(QWidget* widget) : QObject(widget) { widget->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // QTest::keyClick() with the Meta modifier also presses the Meta key itself, which would
        // double the count.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() != Qt::Key_Meta)
            ++presses;
        // Lets the event go on, so that watching does not change the outcome.
        return false;
    }
};

// The intercept's two parentless windows.
QWidget* previewWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Told apart by its opacity. Qt stores opacity in steps of 1/255, so 0.65 reads back as
        // about 0.651 and an exact comparison would miss it. Hidden windows are found too, which
        // lets tests check that the preview is not visible.
        if (!qobject_cast<QLabel*>(widget) && qAbs(widget->windowOpacity() - 0.65) < 0.01)
            return widget;
    }
    return nullptr;
}

QLabel* rippleLabel()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        // Asks only for a movie object, not a playable one, so the label is also found when its
        // image could not be loaded.
        if (auto* label = qobject_cast<QLabel*>(widget); label && label->movie())
            return label;
    }
    return nullptr;
}

} // namespace

class tst_AeroIntercept : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row, ahead of any Window, because the intercept takes
    // its halves from the areas known when it is built.
    void init() { ScreenLayout::setFixedAreas({kScreen}); }
    void cleanup() { ScreenLayout::setFixedAreas({}); }

    void topSnapFillsTheArea()
    {
        // The title point is (400, 210). The first move stays clear of the zone, and the second
        // reaches row 0 and triggers the snap preview.
        Window w(QRect(300, 200, 800, 600));
        w.press(w.title());
        w.dragTo(QPoint(400, 100));
        w.dragTo(QPoint(400, 0));

        QWidget* preview = previewWindow();
        QLabel* ripple = rippleLabel();
        QVERIFY(preview && ripple);
        QVERIFY(preview->isVisible());
        QVERIFY(ripple->isVisible());
        // The ripple is 64 by 64 and centred on the cursor, so its upper half lies above the
        // screen.
        QCOMPARE(ripple->geometry(), QRect(400 - 32, 0 - 32, 64, 64));
        QCOMPARE(ripple->movie()->state(), QMovie::Running);
        // The preview stops 10 pixels inside the area on each side: 1920 - 20 = 1900 and 1040 - 20
        // = 1020. The window itself later takes the full area.
        const QRect target(10, 10, 1900, 1020);
        // Right after the move the preview must still be on its way; being there already would
        // mean it jumped.
        QVERIFY(preview->geometry() != target);
        QElapsedTimer clock;
        clock.start();
        // QTRY_COMPARE runs the event loop while it waits, which the animation needs to advance.
        // The lower bound of 100 ms then shows that it really ran.
        QTRY_COMPARE(preview->geometry(), target);
        QVERIFY2(clock.elapsed() >= 100, qPrintable(QString::number(clock.elapsed())));

        w.release(QPoint(400, 0));
        QCOMPARE(w.geometry(), kScreen);
        QVERIFY(w.aero->isMaximised());
        QVERIFY(!preview->isVisible());
        QVERIFY(!ripple->isVisible());
    }

    void releaseWaitsForTheAnimation()
    {
        Window w(QRect(300, 200, 800, 600));
        w.press(w.title());
        w.dragTo(QPoint(400, 0));
        QElapsedTimer clock;
        clock.start();
        // No event loop runs between the drag and this call, so the time for the animation has to
        // pass inside the release itself.
        w.release(QPoint(400, 0));
        const qint64 waited = clock.elapsed();
        QCOMPARE(w.geometry(), kScreen);
        // The release returns once the snap animation has run, however busy the machine.
        QVERIFY2(waited >= 100, qPrintable(QString::number(waited)));
    }

    void leavingTheZoneDropsThePreview()
    {
        Window w(QRect(300, 200, 800, 600));
        w.press(w.title());
        w.dragTo(QPoint(400, 0));
        QVERIFY(previewWindow()->isVisible());
        w.dragTo(QPoint(400, 300));
        QVERIFY(!previewWindow()->isVisible());
        QVERIFY(!rippleLabel()->isVisible());
        w.release(QPoint(400, 300));
        // The press took the window at (100, 10), so the cursor at (400, 300) puts it at (300,
        // 290), as in a drag that never met the zone.
        QCOMPARE(w.geometry(), QRect(300, 300 - 10, 800, 600));
        QVERIFY(!w.aero->isMaximised());
    }

    void draggingAMaximisedWindowRestoresIt()
    {
        Window w(QRect(300, 200, 800, 600));
        w.aero->Maximize();
        QCOMPARE(w.geometry(), kScreen);
        // Takes the maximised window by the middle of its title bar. The first move is already
        // enough to bring the old size back.
        w.press(QPoint(960, 15));
        w.dragTo(QPoint(960, 200));
        QCOMPARE(w.size(), QSize(800, 600));
        QVERIFY(!w.aero->isMaximised());
        w.dragTo(QPoint(1000, 220));
        // The cursor holds the middle of the title and its height in the title bar.
        QCOMPARE(w.pos(), QPoint(1000 - 400, 220 - 200));
    }

    void bottomLimit_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<int>("cursorY");
        QTest::addColumn<int>("windowY");
        // Area bottom row 1039: the top edge stops at 1039 - 32.
        QTest::newRow("above the limit") << false << 1016 << 1006;
        // The window is held 10 pixels below its top, so the cursor at 1017 asks for exactly 1007.
        // One row lower asks for 1008 and is held back to 1007.
        QTest::newRow("at the limit") << false << 1017 << 1007;
        QTest::newRow("below the limit") << false << 1018 << 1007;
        QTest::newRow("far below") << false << 1500 << 1007;
        QTest::newRow("fixed mode") << true << 1500 << 1007;
    }

    void bottomLimit()
    {
        QFETCH(bool, fixed);
        QFETCH(int, cursorY);
        QFETCH(int, windowY);
        Window w(QRect(300, 200, 800, 600), fixed);
        w.press(w.title());
        w.dragTo(QPoint(400, cursorY));
        // Checked before any release: the limit applies during the drag. The cursor keeps its
        // column, so x stays 300.
        QCOMPARE(w.pos(), QPoint(300, windowY));
    }

    // The restore goes back to where the drag began, also on an area that does not start at
    // (0, 0) and for a window that lay above and left of the area's corner.
    void doubleClickRestoresWhereTheDragBegan_data()
    {
        QTest::addColumn<QRect>("area");
        QTest::addColumn<QPoint>("start");
        QTest::newRow("area at the origin") << QRect(0, 0, 1920, 1040) << QPoint(300, 200);
        QTest::newRow("task bar left and top") << QRect(100, 50, 1820, 990) << QPoint(300, 200);
        // The start point (60, 20) lies outside the area, whose corner is (100, 50); the restore
        // must not pull it inside.
        QTest::newRow("window above and left of the area") << QRect(100, 50, 1820, 990) << QPoint(60, 20);
    }

    void doubleClickRestoresWhereTheDragBegan()
    {
        QFETCH(QRect, area);
        QFETCH(QPoint, start);
        // Replaces the area set by init(), and has to come before the window is built.
        ScreenLayout::setFixedAreas({area});
        Window w(QRect(start, QSize(800, 600)));
        w.press(w.title());
        // Moves the window away from its start first, 50 pixels to the right. Restoring to the
        // place of the release instead of the start would then give another rectangle.
        w.dragTo(QPoint(start.x() + 150, area.top() + 200));
        w.dragTo(QPoint(start.x() + 150, area.top()));
        w.release(QPoint(start.x() + 150, area.top()));
        QCOMPARE(w.geometry(), area);

        w.doubleClick(w.title());
        QCOMPARE(w.geometry(), QRect(start, QSize(800, 600)));
        QVERIFY(!w.aero->isMaximised());
        // A second double click maximises again, so the restore leaves the intercept ready for
        // another round.
        w.doubleClick(w.title());
        QCOMPARE(w.geometry(), area);
    }

    void resizeCursors_data()
    {
        QTest::addColumn<QPoint>("local");
        // The last column is 799 and the last row 599. The bands are three pixels deep, 797 to 799
        // and 597 to 599, so 796 still shows the arrow.
        QTest::addColumn<int>("shape");
        // An 800 x 600 window.
        QTest::newRow("right band") << QPoint(797, 300) << int(Qt::SizeHorCursor);
        QTest::newRow("right edge") << QPoint(799, 300) << int(Qt::SizeHorCursor);
        QTest::newRow("inside the right band") << QPoint(796, 300) << int(Qt::ArrowCursor);
        QTest::newRow("bottom band") << QPoint(400, 597) << int(Qt::SizeVerCursor);
        QTest::newRow("bottom edge") << QPoint(400, 599) << int(Qt::SizeVerCursor);
        // Where both bands meet the right one wins. The left and top edges have no band on a
        // normal window, so the bottom-left corner counts as bottom only.
        QTest::newRow("bottom-right corner") << QPoint(799, 599) << int(Qt::SizeHorCursor);
        QTest::newRow("bottom-left corner") << QPoint(0, 599) << int(Qt::SizeVerCursor);
        QTest::newRow("top-right corner") << QPoint(799, 0) << int(Qt::SizeHorCursor);
        QTest::newRow("top-left corner") << QPoint(0, 0) << int(Qt::ArrowCursor);
        QTest::newRow("left edge") << QPoint(0, 300) << int(Qt::ArrowCursor);
        QTest::newRow("top edge") << QPoint(400, 0) << int(Qt::ArrowCursor);
        QTest::newRow("middle") << QPoint(400, 300) << int(Qt::ArrowCursor);
    }

    void resizeCursors()
    {
        QFETCH(QPoint, local);
        QFETCH(int, shape);
        Window w(QRect(300, 200, 800, 600));
        // Starts from the middle, so the pointer enters the tested spot from a place with the
        // plain arrow.
        w.hover(w.pos() + QPoint(400, 300));
        w.hover(w.pos() + local);
        QCOMPARE(int(w.cursor().shape()), shape);
    }

    void edgeDragsResize_data()
    {
        QTest::addColumn<QPoint>("local");
        QTest::addColumn<QPoint>("drag");
        QTest::addColumn<QRect>("result");
        // The movement along the edge is ignored: a drag of (50, 7) gives 800 + 50 = 850 in width
        // and leaves the height at 600.
        QTest::newRow("right edge wider") << QPoint(798, 300) << QPoint(50, 7) << QRect(300, 200, 850, 600);
        QTest::newRow("right edge narrower") << QPoint(798, 300) << QPoint(-100, 0) << QRect(300, 200, 700, 600);
        QTest::newRow("bottom edge taller") << QPoint(400, 598) << QPoint(9, 40) << QRect(300, 200, 800, 640);
    }

    void edgeDragsResize()
    {
        QFETCH(QPoint, local);
        QFETCH(QPoint, drag);
        QFETCH(QRect, result);
        Window w(QRect(300, 200, 800, 600));
        // Taken once before the drag, so the later points do not shift along with the window.
        const QPoint at = w.pos() + local;
        w.hover(at);
        w.press(at);
        w.dragTo(at + drag);
        w.release(at + drag);
        QCOMPARE(w.geometry(), result);
    }

    // Maximised and then half-snapped: both side bands resize, the left one keeping the
    // right edge and stopping at the minimum width.
    void leftBandOfAMaximisedHalf()
    {
        Window w(QRect(300, 200, 800, 600));
        w.aero->Maximize();
        // Snapping a maximised window to a half keeps both states set, and that combination is
        // what gives the left edge its band.
        w.aero->Left();
        QVERIFY(w.aero->isMaximised() && w.aero->isHalfSnapped());
        QCOMPARE(w.geometry(), QRect(0, 0, 960, 1040));

        w.hover(QPoint(1, 500));
        QCOMPARE(w.cursor().shape(), Qt::SizeHorCursor);
        w.press(QPoint(1, 500));
        w.dragTo(QPoint(101, 500));
        // The cursor went from 1 to 101, so the left edge moves by 100 and the width drops to 860.
        // Column 959 stays the right edge.
        QCOMPARE(w.geometry(), QRect(100, 0, 860, 1040));
        w.dragTo(QPoint(800, 500)); // would leave 160, under the minimum of 200
        // A step that would go under the minimum is dropped whole. The width stays at 860 and is
        // not cut down to 200.
        QCOMPARE(w.geometry(), QRect(100, 0, 860, 1040));
        // The drag goes on after the dropped step and still counts from the press: 700 - 1 = 699
        // for the left edge, 960 - 699 = 261 for the width.
        w.dragTo(QPoint(700, 500));
        QCOMPARE(w.geometry(), QRect(699, 0, 261, 1040));
    }

    void dragInsideAHalfOnlyShowsTheCursor()
    {
        Window w(QRect(300, 200, 800, 600));
        w.aero->Left();
        const QRect half(0, 0, 960, 1040);
        QCOMPARE(w.geometry(), half);
        w.hover(QPoint(400, 500));
        w.press(QPoint(400, 500));
        // The press was in the middle, outside the bands. Reaching the band at 958 changes the
        // cursor shape, but the drag neither resizes nor moves the half, even beyond the edge.
        w.dragTo(QPoint(958, 500));
        QCOMPARE(w.cursor().shape(), Qt::SizeHorCursor);
        w.dragTo(QPoint(990, 500));
        w.release(QPoint(990, 500));
        QCOMPARE(w.geometry(), half);
    }

    void keysOnOneScreen_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QList<QRect>>("geometries");
        const QRect normal(300, 200, 800, 600);
        const QRect left(0, 0, 960, 1040);
        // Starts at 959, so the two halves share that column.
        const QRect right(959, 0, 960, 1040);
        QTest::newRow("up, down") << QList<int>{Qt::Key_Up, Qt::Key_Down} << QList<QRect>{kScreen, normal};
        QTest::newRow("up twice") << QList<int>{Qt::Key_Up, Qt::Key_Up} << QList<QRect>{kScreen, kScreen};
        // On a single screen the same key goes from its own half to the other half and then back
        // to the normal place.
        QTest::newRow("left cycles") << QList<int>{Qt::Key_Left, Qt::Key_Left, Qt::Key_Left}
                                     << QList<QRect>{left, right, normal};
        QTest::newRow("right cycles") << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
                                      << QList<QRect>{right, left, normal};
        QTest::newRow("half, then down") << QList<int>{Qt::Key_Left, Qt::Key_Down} << QList<QRect>{left, normal};
        // Down leads straight from the half to the normal rectangle, without a stop at the
        // maximised one in between.
        QTest::newRow("maximised, left, down") << QList<int>{Qt::Key_Up, Qt::Key_Left, Qt::Key_Down}
                                               << QList<QRect>{kScreen, left, normal};
    }

    void keysOnOneScreen()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QList<QRect>, geometries);
        Window w(QRect(300, 200, 800, 600));
        QSignalSpy codes(HookKeyboard::m_instance, &HookKeyboard::keyPress);
        KeyWatch bodyKeys(w.body);
        for (int i = 0; i < keys.size(); ++i) {
            w.key(Qt::Key(keys.at(i)));
            // Compared straight after the key, with no waiting: unlike a mouse snap, a key needs
            // no animation to finish.
            QCOMPARE(w.geometry(), geometries.at(i));
        }
        // One signal per arrow key, so the Meta key that goes with it is not reported.
        QCOMPARE(codes.count(), keys.size());
        QCOMPARE(bodyKeys.presses, 0); // acted on, so consumed
    }

    void keysIgnored_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<bool>("active");
        QTest::newRow("fixed mode") << true << true;
        QTest::newRow("another window active") << false << false;
    }

    void keysIgnored()
    {
        QFETCH(bool, fixed);
        QFETCH(bool, active);
        Window w(QRect(300, 200, 800, 600), fixed);
        QWidget other;
        other.show();
        QApplication::setActiveWindow(active ? static_cast<QWidget*>(&w) : &other);
        KeyWatch bodyKeys(w.body);
        // Sent without Window::key(), which would make this window active again and undo the
        // second row's setup.
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Right})
            QTest::keyClick(w.windowHandle(), key, Qt::MetaModifier);
        QCOMPARE(w.geometry(), QRect(300, 200, 800, 600));
        QVERIFY(!w.aero->isMaximised() && !w.aero->isHalfSnapped());
        if (active) // the key was not acted on, so it goes on to the window
            QCOMPARE(bodyKeys.presses, 3);
    }

    void fixedModeOnlyMoves()
    {
        Window w(QRect(300, 200, 800, 600), true);
        // Both points lie in bands that give resize cursors in normal mode.
        w.hover(w.pos() + QPoint(799, 300));
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
        w.hover(w.pos() + QPoint(400, 599));
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);

        w.press(w.title());
        w.dragTo(QPoint(500, 300));
        QCOMPARE(w.pos(), QPoint(400, 290));
        // The top, left and right snap zones of the single screen. The preview window exists in
        // fixed mode too, but must stay hidden.
        for (const QPoint& zone : {QPoint(500, 0), QPoint(0, 500), QPoint(1919, 500)}) {
            w.dragTo(zone);
            QVERIFY(!previewWindow()->isVisible());
        }
        w.release(QPoint(1919, 500));
        QCOMPARE(w.size(), QSize(800, 600));

        // Read after the release, as the drag has moved the window; the double click must leave it
        // exactly there.
        const QRect before = w.geometry();
        w.doubleClick(w.title());
        QCOMPARE(w.geometry(), before);
        QVERIFY(!w.aero->isMaximised());
    }

    void contextMenuIsSwallowed_data()
    {
        QTest::addColumn<bool>("fixed");
        QTest::newRow("normal") << false;
        QTest::newRow("fixed") << true;
    }

    void contextMenuIsSwallowed()
    {
        QFETCH(bool, fixed);
        Window w(QRect(300, 200, 800, 600), fixed);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(100, 10));
        // Calls the filter directly, because its result is the point: true means the event is
        // consumed and does not reach the window.
        QVERIFY(w.aero->eventFilter(&w, &event));
    }

    // Two screens side by side: only their outer edges snap.
    void twoScreensSnapAtTheOuterEdges_data()
    {
        QTest::addColumn<QPoint>("cursor");
        // An empty zone means that no signal may come and the release must not snap; the rectangle
        // of such a row is not used.
        QTest::addColumn<QString>("zone");
        QTest::addColumn<QRect>("result");
        QTest::newRow("right edge of the left screen") << QPoint(1919, 500) << QString() << QRect();
        QTest::newRow("left edge of the right screen") << QPoint(1920, 500) << QString() << QRect();
        QTest::newRow("outer left edge") << QPoint(0, 500) << "left" << QRect(0, 0, 960, 1040);
        // The right half of the second screen: 1920 + 959 = 2879.
        QTest::newRow("outer right edge") << QPoint(3839, 500) << "right" << QRect(2879, 0, 960, 1040);
        QTest::newRow("top of the left screen") << QPoint(1000, 0) << "top" << kLeftScreen;
        QTest::newRow("top of the right screen") << QPoint(2500, 0) << "top2" << kRightScreen;
    }

    void twoScreensSnapAtTheOuterEdges()
    {
        QFETCH(QPoint, cursor);
        QFETCH(QString, zone);
        QFETCH(QRect, result);
        ScreenLayout::setFixedAreas({kLeftScreen, kRightScreen});
        Window w(QRect(600, 200, 800, 600));
        QSignalSpy top(w.aero, &AeroIntercept::top), top2(w.aero, &AeroIntercept::top2),
            left(w.aero, &AeroIntercept::left), right(w.aero, &AeroIntercept::right);
        // An expected message that never arrives fails the test, so it is announced only for rows
        // whose cursor goes over to the right screen.
        if (cursor.x() >= 1920)
            QTest::ignoreMessage(QtDebugMsg, "Change Curr Scr");
        w.press(w.title());
        // Takes the cursor to its final column first. At an outer side edge both this move and the
        // next lie in the zone, and the count of 1 below shows that the signal comes on entering
        // it and not on each move.
        w.dragTo(QPoint(cursor.x(), 400));
        w.dragTo(cursor);
        const QMap<QString, int> zones{{"top", top.count()}, {"top2", top2.count()},
                                       {"left", left.count()}, {"right", right.count()}};
        // Checks all four counters in each row, so a second zone firing alongside the expected one
        // is caught as well.
        for (auto it = zones.begin(); it != zones.end(); ++it)
            QCOMPARE(it.value(), it.key() == zone ? 1 : 0);
        QCOMPARE(previewWindow()->isVisible(), !zone.isEmpty());
        // Kept from before the release: at the shared border the window has to stay where the drag
        // left it.
        const QRect dropped = w.geometry();
        w.release(cursor);
        QCOMPARE(w.geometry(), zone.isEmpty() ? dropped : result);
    }

    void leftKeyCrossesToTheOtherScreen()
    {
        ScreenLayout::setFixedAreas({kLeftScreen, kRightScreen});
        Window w(QRect(300, 200, 800, 600));
        w.key(Qt::Key_Left);
        QCOMPARE(w.geometry(), QRect(0, 0, 960, 1040));
        // Here the second press goes past the outer left edge to the right half of the other
        // screen. The third restores the window 300 pixels from that screen's left edge, at 2220.
        w.key(Qt::Key_Left);
        QCOMPARE(w.geometry(), QRect(2879, 0, 960, 1040));
        w.key(Qt::Key_Left); // restored, on the screen it is now on
        QCOMPARE(w.geometry(), QRect(1920 + 300, 200, 800, 600));
    }

    // A screen number beyond the table of halves built at construction (a screen attached
    // later) takes the primary screen's halves.
    void screenAttachedLaterUsesThePrimaryHalves()
    {
        ScreenLayout::setFixedAreas({kLeftScreen});
        Window w(QRect(300, 200, 800, 600));
        // Set after the window was built, so its table of halves still knows one screen while the
        // layout reports two.
        ScreenLayout::setFixedAreas({kLeftScreen, kRightScreen});
        w.key(Qt::Key_Left);
        w.key(Qt::Key_Left); // switches to screen 1, which the table does not hold
        // The primary screen's right half starts at 959; the second screen's own would start at
        // 2879.
        QCOMPARE(w.geometry(), QRect(959, 0, 960, 1040));
    }

    void missingRippleShowsNothing()
    {
        // Unloaded before the window is built, so the intercept finds no image for the ripple. The
        // inner block destroys the window before the resources come back.
        qCleanupResources_resources();
        {
            Window w(QRect(300, 200, 800, 600));
            w.press(w.title());
            w.dragTo(QPoint(400, 0));
            QVERIFY(!QFile::exists(":/image/Wave.gif"));
            QVERIFY(!rippleLabel()->movie()->isValid());
            w.release(QPoint(400, 0));
            // The snap itself does not depend on the ripple and still fills the area.
            QCOMPARE(w.geometry(), kScreen);
        }
        // Registration holds for the whole process, so the tests that follow need the image back.
        qInitResources_resources();
        QVERIFY(QFile::exists(":/image/Wave.gif"));
    }

    void releasedWithTheirIntercept()
    {
        // topLevelWidgets() counts hidden windows as well, so a preview or ripple left behind
        // unseen would still raise the number.
        const int before = QApplication::topLevelWidgets().size();
        {
            Window w(QRect(300, 200, 800, 600));
            QVERIFY(previewWindow() && rippleLabel());
        }
        // No event loop runs after the block, so the windows have to be gone as soon as the
        // intercept is deleted, not at some later turn of the loop.
        QCOMPARE(QApplication::topLevelWidgets().size(), before);
    }
};

QTEST_MAIN(tst_AeroIntercept)
#include "tst_AeroIntercept.moc"
