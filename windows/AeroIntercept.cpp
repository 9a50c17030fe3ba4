/*
 * Adds snapping, maximising and edge resizing to another window, by mouse and by arrow keys. Once
 * installIntercept has been called, the event filter passes the served window's mouse events to
 * the handlers here, which drag it, resize it or update the cursor. Dragging to a screen edge
 * emits a signal that makes the state machine animate a preview, and the release gives the window
 * the preview's place. Keys reach the same states through maximiseStep, Normalize and snapToHalf.
 * All paths share maximised, halfSnapped, currentScreen and the stored normal geometry, which must
 * be saved before the window leaves its normal place.
 */
#include "AeroIntercept.h"

#include "HookKeyboard.h"
#include "ScreenLayout.h"

#include <QDebug>
#include <QLabel>
#include <QMovie>
#include <QPropertyAnimation>
#include <QState>
#include <QTimer>
#include <QToolBar>

namespace {

// Width of the resize bands along the window's edges, in pixels.
constexpr int kBand = 3;
// A press this far (or less) from the left or top edge resizes from that edge.
constexpr int kNearEdge = 19;
// Dragging never puts the window's top closer than this to the bottom of the area.
constexpr int kBottomLimit = 32;
// A half-snapped window leaves its half once the cursor is this far below the area's top.
constexpr int kLeaveHalf = 25;
constexpr int kRippleSize = 64;

// The title bar: the window's first tool bar.
QToolBar* titleBarOf(QWidget* window)
{
    for (QObject* child : window->children()) {
        if (auto* bar = qobject_cast<QToolBar*>(child))
            return bar;
    }
    return nullptr;
}

// Uses only the bar's size and takes it to start at the window's top left corner. Without a tool
// bar no press counts as a title press.
bool onTitleBar(QWidget* window, const QPoint& pos)
{
    const QToolBar* bar = titleBarOf(window);
    return bar && QRect(0, 0, bar->width(), bar->height()).contains(pos);
}

} // namespace

AeroIntercept::AeroIntercept(QWidget* window)
    : QWidget(window)
    , servedWindow(window)
{
    setWindowFlags(Qt::FramelessWindowHint);
    // It only filters events; as a shown child it would just lie over the window's corner.
    hide();
    // The states have no parent yet; addState makes the machine their owner, which is why the
    // destructor does not delete them.
    startState = new QState;
    topState = new QState;
    top2State = new QState;
    rightState = new QState;
    leftState = new QState;

    const int screens = ScreenLayout::count();
    if (screens >= 2) {
        // Orders the first two screens by position, not by number: with screen 0 at x 0 and screen
        // 1 at x -1920, leftScreen is 1 and rightScreen is 0.
        if (ScreenLayout::availableGeometry(1).left() > ScreenLayout::availableGeometry(0).left()) {
            leftScreen = 0;
            rightScreen = 1;
        } else {
            leftScreen = 1;
            rightScreen = 0;
        }
    }
    // The halves are computed once, here; halvesOf covers a screen number that is not in the list.
    for (int screen = 0; screen < screens; ++screen)
        screenHalves.append(halvesOfArea(ScreenLayout::availableGeometry(screen)));
    currentScreen = ScreenLayout::primary();

    rippleMovie = new QMovie(QStringLiteral(":/image/Wave.gif"));
    rippleLabel = new QLabel;
    rippleLabel->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    rippleLabel->setAttribute(Qt::WA_TranslucentBackground);
    rippleLabel->setAttribute(Qt::WA_ShowWithoutActivating);
    rippleLabel->resize(kRippleSize, kRippleSize);
    rippleLabel->setMovie(rippleMovie);
    connect(rippleMovie, &QMovie::finished, rippleLabel, &QWidget::hide);

    margin = 10;
    preview = new QWidget;
    preview->setWindowFlags(Qt::SubWindow | Qt::FramelessWindowHint);
    preview->setAttribute(Qt::WA_ShowWithoutActivating);
    preview->setWindowOpacity(0.65);
    preview->hide();

    // The preview's targets are fixed at construction too. Each is inset by the margin, which the
    // release adds back: an area of 1920 by 1080 at (0, 0) gives a preview at (10, 10) of 1900 by
    // 1060, and the window then fills the area exactly.
    const QRect leftArea = ScreenLayout::availableGeometry(leftScreen);
    const QRect rightArea = ScreenLayout::availableGeometry(rightScreen);
    const int m = margin;
    startState->assignProperty(preview, "geometry", QRect());
    topState->assignProperty(preview, "geometry",
                             QRect(leftArea.left() + m, leftArea.top() + m, leftArea.width() - 2 * m,
                                   leftArea.height() - 2 * m));
    top2State->assignProperty(preview, "geometry",
                              QRect(rightArea.left() + m, rightArea.top() + m, rightArea.width() - 2 * m,
                                    rightArea.height() - 2 * m));
    // The middle is calculated as in halvesOfArea, so a window dropped here gets the same x as one
    // snapped by key. snapToHalf recognises a half by that x, so the two formulas have to agree.
    rightState->assignProperty(preview, "geometry",
                               QRect((rightArea.left() + rightArea.right()) / 2 + m, rightArea.top() + m,
                                     rightArea.width() / 2 - 2 * m, rightArea.height() - 2 * m));
    leftState->assignProperty(preview, "geometry",
                              QRect(leftArea.left() + m, leftArea.top() + m, leftArea.width() / 2 - 2 * m,
                                    leftArea.height() - 2 * m));

    // Snap states can be entered only from startState and left only by start(). A second snap
    // signal without a start() in between therefore has no effect.
    startState->addTransition(this, &AeroIntercept::top, topState);
    startState->addTransition(this, &AeroIntercept::top2, top2State);
    startState->addTransition(this, &AeroIntercept::right, rightState);
    startState->addTransition(this, &AeroIntercept::left, leftState);
    for (QState* state : {startState, topState, top2State, rightState, leftState}) {
        if (state != startState)
            state->addTransition(this, &AeroIntercept::start, startState);
        // propertiesAssigned comes once the preview has reached the state's geometry. It ends the
        // wait in mouseReleaseEvent and clears animationRunning; quitting a loop that is not
        // running does nothing.
        connect(state, &QState::propertiesAssigned, &waitLoop, &QEventLoop::quit);
        connect(state, &QState::propertiesAssigned, this, &AeroIntercept::AnimFinished);
        machine.addState(state);
    }
    machine.setInitialState(startState);
    animation = new QPropertyAnimation(preview, "geometry");
    animation->setDuration(150);
    machine.addDefaultAnimation(animation);
    machine.start();
    setMouseTracking(true);

    // This object's own hook is used just to start and end the hooking, while the keys are
    // received from the shared m_instance. The first AeroIntercept creates that instance without a
    // parent, and the destructor leaves it alone.
    keyboardHook = new HookKeyboard(this);
    if (!HookKeyboard::m_instance)
        HookKeyboard::m_instance = new HookKeyboard(nullptr);
    connect(HookKeyboard::m_instance, &HookKeyboard::keyPress, this, &AeroIntercept::GlobalKeyIntercept);
    keyboardHook->startHook();
}

AeroIntercept::~AeroIntercept()
{
    keyboardHook->endHook();
    machine.stop();
    // Taken out of the machine before it is deleted, so the machine keeps no pointer to a dead
    // animation. The label, movie and preview have no parent and must be deleted by hand.
    machine.removeDefaultAnimation(animation);
    delete animation;
    delete rippleLabel;
    delete rippleMovie;
    delete preview;
}

// Works down recursively through all child widgets. Mouse tracking is needed so that moves arrive
// with no button held, which the edge cursors depend on. This object is skipped because it is
// itself a child of the served window. Repeated calls do no harm, as Qt keeps a single entry for
// each filter object.
void AeroIntercept::installIntercept(QList<QObject*> objects)
{
    for (QObject* object : objects) {
        QWidget* widget = qobject_cast<QWidget*>(object);
        if (!widget || widget == this)
            continue;
        widget->installEventFilter(this);
        widget->setMouseTracking(true);
        if (!widget->children().isEmpty())
            installIntercept(widget->children());
    }
}

bool AeroIntercept::eventFilter(QObject* watched, QEvent* event)
{
    // Events of the child widgets pass through untouched. A mouse event that a child ignores is
    // offered by Qt to its parent, and so can still reach the served window and the code below.
    if (watched != servedWindow)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        mousePressEvent(mouse, servedWindow, onTitleBar(servedWindow, mouse->localPos().toPoint()));
        // Presses and releases are consumed, so the window's own handlers do not see them; moves
        // are passed on after they were handled.
        return true;
    }
    case QEvent::MouseButtonRelease:
        mouseReleaseEvent(static_cast<QMouseEvent*>(event), servedWindow);
        return true;
    case QEvent::MouseButtonDblClick: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends this event in place of the second press, so titlePress stays false and holding
        // the button after a double click does not drag the window.
        if (fixedMode || !(mouse->buttons() & Qt::LeftButton))
            break;
        if (onTitleBar(servedWindow, mouse->localPos().toPoint()))
            DblClck();
        return true;
    }
    case QEvent::MouseMove:
        mouseMoveEvent(static_cast<QMouseEvent*>(event), servedWindow);
        return false;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void AeroIntercept::mousePressEvent(QMouseEvent* event, QWidget* window, bool InitMove)
{
    if (event->button() != Qt::LeftButton)
        return;
    pressed = true;
    pressOffset = event->localPos().toPoint();
    pressPosition = window->pos();
    // Whether a press resizes was decided by the last hover, when updateCursor armed an edge. An
    // armed edge takes precedence over the title bar. The geometry and the screen position saved
    // below are the fixed base of the whole resize.
    edgePress = edgeArmed;
    if (!edgeArmed) {
        titlePress = InitMove;
    } else {
        pressGeometry = window->geometry();
        pressCursor = event->screenPos().toPoint();
    }
}

void AeroIntercept::mouseMoveEvent(QMouseEvent* event, QWidget* window)
{
    const bool leftDown = event->buttons() & Qt::LeftButton;
    if (leftDown && titlePress)
        titleDrag(event, window);
    else if (leftDown && edgePress && edgeArmed && !fixedMode)
        edgeResize(event, window);
    else
        updateCursor(event, window);
}

void AeroIntercept::mouseReleaseEvent(QMouseEvent* event, QWidget* window)
{
    pressed = false;
    if (event->button() != Qt::LeftButton)
        return;
    edgePress = false;
    if (!titlePress)
        return;
    titlePress = false;
    previewShown = false;
    // No visible preview means the drag ended away from the edges, and the window stays where it
    // was dropped.
    if (!preview->isVisible())
        return;

    // The wait is a nested event loop, limited to 200 ms (150 for the animation plus 50). Other
    // events are handled meanwhile; titlePress is already false, so mouse moves among them do not
    // drag the window.
    if (animationRunning) {
        // Until the preview reaches its target; never longer than the animation itself.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, &waitLoop, &QEventLoop::quit);
        guard.start(animation->duration() + 50);
        waitLoop.exec();
        // A busy machine runs the animation late: the window still takes the preview's target,
        // never a step on the way to it.
        if (animationRunning && animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->totalDuration());
    }

    const QRect area = ScreenLayout::availableGeometry(currentScreen);
    // The size must be read before the resize below. The position is the one from before the drag,
    // and its offset may be negative: a press at (300, 200) dropped on a screen starting at (1920,
    // 0) stores (-1620, 200), which Normalize turns back into (300, 200).
    normalSize = window->size();
    normalOffset = pressPosition - area.topLeft();
    window->move(preview->pos() - QPoint(margin, margin));
    window->resize(preview->size() + QSize(2 * margin, 2 * margin));
    emit start();
    // sideSnap was set by the left or right edge; without it the preview covered the whole screen.
    if (sideSnap) {
        halfSnapped = true;
    } else {
        halfSnapped = false;
        maximised = true;
    }
    sideSnap = false;
    preview->hide();
    rippleMovie->stop();
    rippleLabel->hide();
}

void AeroIntercept::titleDrag(QMouseEvent* event, QWidget* window)
{
    const QPoint cursor = event->screenPos().toPoint();
    if (halfSnapped) {
        if (edgePress && edgeArmed && !fixedMode) {
            edgeResize(event, window);
            return;
        }
        // Inside a half the window follows the cursor only sideways. With the area's top at 0 it
        // is still held at cursor y 25 and let go at 26.
        window->move(cursor.x() - pressOffset.x(), window->y());
        followScreenUnder(cursor, window);
        const QRect area = ScreenLayout::availableGeometry(currentScreen);
        qDebug() << cursor.y() << area.top();
        if (cursor.y() > area.top() + kLeaveHalf) {
            // Out of the half: the next move restores the normal size under the cursor.
            halfSnapped = false;
            // Marks the window as maximised although it is not, because that flag is what leads
            // the next move into the restoring branch below.
            maximised = true;
        }
        return;
    }

    window->move(cursor - pressOffset);
    QRect area = ScreenLayout::availableGeometry(currentScreen);
    // For an area whose bottom is 1079, a window at y 1048 or lower is put at 1047, so part of the
    // title bar stays within reach.
    if (window->y() >= area.bottom() - (kBottomLimit - 1))
        window->move(window->x(), area.bottom() - kBottomLimit);
    if (fixedMode)
        return;

    followScreenUnder(cursor, window);
    // Read again, because followScreenUnder may have changed the current screen.
    area = ScreenLayout::availableGeometry(currentScreen);
    const QRect rightArea = ScreenLayout::availableGeometry(rightScreen);
    const QRect leftArea = ScreenLayout::availableGeometry(leftScreen);
    const int half = kRippleSize / 2;
    // The top is tested before the sides, so a corner maximises. The side tests use the outer
    // edges of the two screens, so the border between them does not snap. previewShown makes each
    // approach start the animation once, not at every move.
    if (cursor.y() <= area.top()) {
        if (!previewShown) {
            showSnapPreview(cursor - QPoint(half, half));
            if (currentScreen == rightScreen)
                emit top2();
            else
                emit top();
        }
    } else if (cursor.x() >= rightArea.right()) {
        if (!previewShown) {
            showSnapPreview(QPoint(rightArea.right() - half, cursor.y() - half));
            emit right();
            sideSnap = true;
        }
    } else if (cursor.x() <= leftArea.left()) {
        if (!previewShown) {
            showSnapPreview(QPoint(leftArea.left() - half, cursor.y() - half));
            emit left();
            sideSnap = true;
        }
    } else {
        // Has to be read before maximised is cleared below.
        const bool maximisedElsewhere = maximised && currentScreen != ScreenLayout::primary();
        if (maximised) {
            // Restore on drag: the normal size, the cursor at the middle of the title and at
            // the height it has in the title bar.
            pressOffset = QPoint(normalSize.width() / 2, cursor.y() - area.top());
            window->resize(normalSize);
            maximised = false;
            halfSnapped = false;
        }
        rippleMovie->stop();
        rippleLabel->hide();
        // Emitted at every move away from the edges, which is harmless because startState has no
        // transition for it.
        emit start();
        preview->hide();
        previewShown = false;
        sideSnap = false;
        // Keeps the hidden preview at the cursor, since the next snap animation grows from the
        // preview's current geometry.
        preview->move(cursor.x(), maximisedElsewhere ? 0 : cursor.y());
    }
}

// Must run before the snap signal is emitted: the state's arrival clears animationRunning, so
// setting it afterwards could leave it true.
void AeroIntercept::showSnapPreview(const QPoint& ripplePos)
{
    rippleLabel->move(ripplePos);
    rippleLabel->show();
    rippleMovie->start();
    preview->show();
    previewShown = true;
    animationRunning = true;
}

void AeroIntercept::followScreenUnder(const QPoint& point, QWidget* window)
{
    const int screen = ScreenLayout::screenAt(point);
    if (screen == currentScreen)
        return;
    // A half belongs to its screen, so crossing to another one ends the half snap and limits the
    // window's size to the new area.
    halfSnapped = false;
    currentScreen = screen;
    window->setMaximumSize(ScreenLayout::availableGeometry(screen).size());
    qDebug() << "Change Curr Scr";
}

// Works from the geometry at the press, not the current one, so errors do not add up over many
// moves. The press position tells the edge: further than kNearEdge from the left or top means the
// right or bottom one.
void AeroIntercept::edgeResize(QMouseEvent* event, QWidget* window)
{
    const QPoint delta = event->screenPos().toPoint() - pressCursor;
    const QRect& from = pressGeometry;
    if (horizontal) {
        if (pressOffset.x() > kNearEdge) {
            window->resize(from.width() + delta.x(), from.height());
        } else if (from.width() - delta.x() > window->minimumWidth()) {
            // Moving the left edge keeps the right one in place: from x 100 and width 800, a pull
            // of 50 to the left gives x 50 and width 850. The minimum is checked first, as
            // otherwise the window would be pushed along once it cannot shrink further.
            window->setGeometry(from.x() + delta.x(), from.y(), from.width() - delta.x(), from.height());
        }
    }
    if (vertical) {
        if (pressOffset.y() > kNearEdge) {
            window->resize(from.width(), from.height() + delta.y());
        } else if (from.height() - delta.y() > window->minimumHeight()) {
            window->setGeometry(from.x(), from.y() + delta.y(), from.width(), from.height() - delta.y());
        }
    }
}

void AeroIntercept::updateCursor(QMouseEvent* event, QWidget* window)
{
    const QPoint pos = event->localPos().toPoint();
    if (event->buttons() & Qt::LeftButton) {
        // Dragging inside a half: the cursor shows the side bands, the resize needs a press.
        if (halfSnapped)
            sideBandCursor(pos.x(), window);
        return;
    }
    // A fixed or maximised window that is not in a half has no resize bands, and its cursor is
    // left as it is.
    if (!halfSnapped && (fixedMode || maximised))
        return;
    if (halfSnapped && (fixedMode || maximised)) {
        sideBandCursor(pos.x(), window);
        return;
    }
    // In a window 800 wide the band is x 797 to 799. It is tested before the bottom band, so the
    // lower right corner resizes the width.
    if (pos.x() >= window->width() - kBand && pos.x() <= window->width() - 1)
        armEdge(true, window);
    else if (pos.y() >= window->height() - kBand && pos.y() <= window->height() - 1)
        armEdge(false, window);
    else
        disarmEdge(window);
}

void AeroIntercept::sideBandCursor(int x, QWidget* window)
{
    if ((x >= 0 && x <= kBand - 1) || (x >= window->width() - kBand && x <= window->width() - 1))
        armEdge(true, window);
    else
        disarmEdge(window);
}

void AeroIntercept::armEdge(bool horizontalEdge, QWidget* window)
{
    // Exactly one direction is set while an edge is armed, so a resize changes either the width or
    // the height.
    horizontal = horizontalEdge;
    vertical = !horizontalEdge;
    edgeArmed = true;
    window->setCursor(horizontalEdge ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

void AeroIntercept::disarmEdge(QWidget* window)
{
    edgeArmed = false;
    horizontal = false;
    vertical = false;
    window->setCursor(Qt::ArrowCursor);
}

AeroIntercept::ScreenHalves AeroIntercept::halvesOfArea(const QRect& area)
{
    // For an area from x 0 to 1919 the left half starts at 0 and the right one at 959, both 960
    // wide.
    const int halfWidth = area.width() / 2;
    return {QRect(area.left(), area.top(), halfWidth, area.height()),
            QRect((area.left() + area.right()) / 2, area.top(), halfWidth, area.height())};
}

AeroIntercept::ScreenHalves AeroIntercept::halvesOf(int screen) const
{
    if (screen >= 0 && screen < screenHalves.size())
        return screenHalves.at(screen);
    // A screen attached after construction: the primary screen's halves.
    const int primary = ScreenLayout::primary();
    if (primary >= 0 && primary < screenHalves.size())
        return screenHalves.at(primary);
    return halvesOfArea(ScreenLayout::availableGeometry(primary));
}

void AeroIntercept::place(const QRect& geometry)
{
    servedWindow->move(geometry.topLeft());
    servedWindow->resize(geometry.size());
}

void AeroIntercept::storeNormalGeometry()
{
    normalSize = servedWindow->size();
    // Signed, so that restoring puts the window back exactly, also where it lay above or left
    // of the area's corner.
    normalOffset = servedWindow->pos() - ScreenLayout::availableGeometry(currentScreen).topLeft();
}

void AeroIntercept::maximiseStep()
{
    // From a half, the geometry saved earlier is kept; saving now would make the half the normal
    // size.
    if (!halfSnapped)
        storeNormalGeometry();
    place(ScreenLayout::availableGeometry(currentScreen));
    maximised = true;
}

void AeroIntercept::DblClck()
{
    if (maximised)
        Normalize();
    else
        maximiseStep();
}

void AeroIntercept::Maximize()
{
    if (!maximised)
        maximiseStep();
}

void AeroIntercept::Normalize()
{
    // Without this test a window in its normal state would jump to a geometry saved earlier.
    if (!maximised && !halfSnapped)
        return;
    // The offset is applied to the current screen, so a window that snapped its way to another
    // screen is restored there.
    const QRect area = ScreenLayout::availableGeometry(currentScreen);
    servedWindow->move(area.topLeft() + normalOffset);
    servedWindow->resize(normalSize);
    maximised = false;
    halfSnapped = false;
}

void AeroIntercept::Left()
{
    snapToHalf(true);
}

void AeroIntercept::Right()
{
    snapToHalf(false);
}

// Decides by the window's x. From the normal state it goes to the near half; in the far half it
// returns to normal; in the near half it moves on to the facing half of the other screen. With
// 1920-wide screens side by side, Left in the left half of the right screen leads to x 959 on the
// left one.
void AeroIntercept::snapToHalf(bool towardsLeft)
{
    const ScreenHalves halves = halvesOf(currentScreen);
    const QRect& nearHalf = towardsLeft ? halves.left : halves.right;
    const QRect& farHalf = towardsLeft ? halves.right : halves.left;
    if (!halfSnapped) {
        // A maximised window already has its normal geometry stored, and saving again would
        // overwrite it with the full screen.
        if (!maximised)
            storeNormalGeometry();
        place(nearHalf);
        halfSnapped = true;
        return;
    }
    const int x = servedWindow->x();
    if (x == farHalf.x()) {
        // Coming back from the other half.
        Normalize();
        return;
    }
    if (x == nearHalf.x()) {
        // Already there: on to the facing half of the other screen, or of this one.
        if (towardsLeft)
            qDebug() << currentScreen;
        // Switches between screens 0 and 1; from a higher number it goes to 0. With one screen the
        // number stays, and the window crosses to that screen's other half.
        if (ScreenLayout::count() >= 2)
            currentScreen = currentScreen == 0 ? 1 : 0;
        const ScreenHalves next = halvesOf(currentScreen);
        place(towardsLeft ? next.right : next.left);
    } else {
        // The window was shifted sideways out of both halves, so it is put back into the near one.
        place(nearHalf);
    }
    halfSnapped = true;
    maximised = false;
}

void AeroIntercept::GlobalKeyIntercept(int key)
{
    // Keys are acted on only while the served window is active; otherwise they are left
    // unaccepted.
    if (!servedWindow->isActiveWindow() || fixedMode)
        return;
    switch (key) {
    case HookKeyboard::KeyUp:
        if (!maximised)
            maximiseStep();
        break;
    case HookKeyboard::KeyDown:
        Normalize();
        break;
    case HookKeyboard::KeyLeft:
        Left();
        break;
    case HookKeyboard::KeyRight:
        Right();
        break;
    default:
        // Returns before acceptKey, so just the four arrow keys are reported as used. The cast
        // below gives null when the slot was called directly and not by a hook's signal.
        return;
    }
    if (auto* hook = qobject_cast<HookKeyboard*>(sender()))
        hook->acceptKey();
}

void AeroIntercept::AnimFinished()
{
    animationRunning = false;
}
