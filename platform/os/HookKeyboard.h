#pragma once

#include <QObject>

class QKeyEvent;

// Turns Meta+Up, Meta+Down, Meta+Left and Meta+Right (the Windows key with an arrow) into
// keyPress() with the codes 0, 1, 2 and 3, so that the frameless windows can be maximised,
// restored and half-snapped from the keyboard.
//
// Only key presses that reach this application are seen: a started hook filters the
// application's events on the GUI thread, never the keys of other programs. Every matching
// press is announced on the shared instance `m_instance` (made on demand, never deleted),
// whatever the number of started hooks. The press is consumed only when a receiver acts on
// it and says so with acceptKey(); otherwise it goes on to the focused widget unchanged.
class HookKeyboard : public QObject
{
    Q_OBJECT

public:
    enum Key { KeyUp = 0, KeyDown = 1, KeyLeft = 2, KeyRight = 3 };

    // Installs nothing: startHook() does.
    explicit HookKeyboard(QObject* parent = nullptr);
    // A hook still started is ended with its object.
    ~HookKeyboard() override;

    // Starts watching the application's key presses; a second call changes nothing.
    void startHook();
    // Stops watching; keys are then left alone by this object.
    void endHook();
    bool isActive() const { return active; }

    // Called by a receiver of keyPress() while it handles the key, when it acted on it: the
    // key press is then consumed.
    void acceptKey() { keyAccepted = true; }

    // The code of a key press (0 to 3), or -1 when it is not one of the four combinations.
    static int keyCode(const QKeyEvent& event);

    // The object whose keyPress() every started hook emits.
    static HookKeyboard* m_instance;

signals:
    void keyPress(int key);

public slots:
    void press(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool active = false;
    bool keyAccepted = false;
};
