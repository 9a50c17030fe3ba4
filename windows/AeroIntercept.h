#pragma once

#include <QEventLoop>
#include <QMouseEvent>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QStateMachine>
#include <QVector>
#include <QWidget>

class HookKeyboard;
class QLabel;
class QMovie;
class QPropertyAnimation;
class QState;

// Gives a frameless window back what a window frame would: dragging by its title bar (the
// window's first QToolBar), snapping by dragging the cursor against a screen edge (top: fill
// the screen's available area; outer left or right edge: fill half of it) with a translucent
// preview that grows to the target and a ripple at the cursor, double click on the title bar
// to maximise and restore, resizing at the right and bottom edges, and Meta+Up/Down/Left/Right
// (HookKeyboard) to maximise, restore and half-snap.
//
// The owner creates it as a child of the window, installs it as the window's event filter,
// turns on mouse tracking of the window and its central widget, and hands the window's
// children to installIntercept(). In fixed mode the window only moves: no snapping, resizing,
// double click or keys.
class AeroIntercept : public QWidget
{
    Q_OBJECT

public:
    explicit AeroIntercept(QWidget* window);
    ~AeroIntercept() override;

    // Installs this object as event filter of every widget among `objects` and their
    // descendants, with mouse tracking on, so that moves over them reach the window.
    void installIntercept(QList<QObject*> objects);

    bool eventFilter(QObject* watched, QEvent* event) override;

    bool isMaximised() const { return maximised; }
    bool isHalfSnapped() const { return halfSnapped; }

    // Set by the owner: the window moves but never snaps, resizes or maximises.
    bool fixedMode = false;

signals:
    // Drive the preview: towards the top of the left (top) or right (top2) screen, the right
    // edge of the right screen, the left edge of the left screen, or back (start).
    void top();
    void top2();
    void left();
    void right();
    void start();

public slots:
    void mousePressEvent(QMouseEvent* event, QWidget* window, bool InitMove);
    void mouseMoveEvent(QMouseEvent* event, QWidget* window);
    void mouseReleaseEvent(QMouseEvent* event, QWidget* window);
    // Restores a maximised window, maximises any other.
    void DblClck();
    void Maximize();
    void Normalize();
    // Half-snapping from the keyboard: left half, then the other half (or the other screen's),
    // then the normal geometry.
    void Left();
    void Right();
    // A key code of HookKeyboard; acted on only while the window is the active one.
    void GlobalKeyIntercept(int key);
    void AnimFinished();

protected:
    using QWidget::mouseMoveEvent;
    using QWidget::mousePressEvent;
    using QWidget::mouseReleaseEvent;

private:
    struct ScreenHalves
    {
        QRect left;
        QRect right;
    };
    static ScreenHalves halvesOfArea(const QRect& area);
    ScreenHalves halvesOf(int screen) const;

    void titleDrag(QMouseEvent* event, QWidget* window);
    void edgeResize(QMouseEvent* event, QWidget* window);
    void updateCursor(QMouseEvent* event, QWidget* window);
    void sideBandCursor(int x, QWidget* window);
    void armEdge(bool horizontalEdge, QWidget* window);
    void disarmEdge(QWidget* window);
    void followScreenUnder(const QPoint& point, QWidget* window);
    void showSnapPreview(const QPoint& ripplePos);
    void storeNormalGeometry();
    void maximiseStep();
    void snapToHalf(bool towardsLeft);
    void place(const QRect& geometry);

    HookKeyboard* keyboardHook = nullptr;
    QStateMachine machine;
    bool titlePress = false;
    QPoint pressOffset;
    QState* startState = nullptr;
    QState* topState = nullptr;
    QState* top2State = nullptr;
    QState* rightState = nullptr;
    QState* leftState = nullptr;
    QWidget* preview = nullptr;
    QLabel* rippleLabel = nullptr;
    QMovie* rippleMovie = nullptr;
    int margin = 0;
    bool previewShown = false;
    bool maximised = false;
    bool halfSnapped = false;
    bool sideSnap = false;
    QPropertyAnimation* animation = nullptr;
    QSize normalSize;
    QPoint normalOffset;
    QPoint pressPosition;
    QRect pressGeometry;
    QPoint pressCursor;
    int currentScreen = 0;
    int leftScreen = -1;
    int rightScreen = -1;
    bool edgeArmed = false;
    bool vertical = false;
    bool horizontal = false;
    // The last press found an edge armed: moves with the button down resize.
    bool edgePress = false;
    QWidget* servedWindow = nullptr;
    bool pressed = false;
    bool animationRunning = false;
    QEventLoop waitLoop;
    QVector<ScreenHalves> screenHalves;
};
