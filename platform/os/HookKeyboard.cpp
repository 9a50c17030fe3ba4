#include "HookKeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QList>

HookKeyboard* HookKeyboard::m_instance = nullptr;

namespace {

// The started hooks, in the order they were started. Only the first one announces a key, so
// that a press is announced once however many windows started a hook.
QList<HookKeyboard*>& startedHooks()
{
    static QList<HookKeyboard*> hooks;
    return hooks;
}

} // namespace

HookKeyboard::HookKeyboard(QObject* parent)
    : QObject(parent)
{
}

HookKeyboard::~HookKeyboard()
{
    endHook();
}

void HookKeyboard::startHook()
{
    if (active || !qApp)
        return;
    qApp->installEventFilter(this);
    startedHooks().append(this);
    active = true;
}

void HookKeyboard::endHook()
{
    if (!active)
        return;
    if (qApp)
        qApp->removeEventFilter(this);
    startedHooks().removeOne(this);
    active = false;
}

void HookKeyboard::press(int key)
{
    emit keyPress(key);
}

int HookKeyboard::keyCode(const QKeyEvent& event)
{
    if (!(event.modifiers() & Qt::MetaModifier))
        return -1;
    switch (event.key()) {
    case Qt::Key_Up:
        return KeyUp;
    case Qt::Key_Down:
        return KeyDown;
    case Qt::Key_Left:
        return KeyLeft;
    case Qt::Key_Right:
        return KeyRight;
    default:
        return -1;
    }
}

bool HookKeyboard::eventFilter(QObject* watched, QEvent* event)
{
    // A key press reaches the application's filters first for the window that has the focus,
    // then once more for each widget it is passed to; it is looked at only the first time.
    if (event->type() != QEvent::KeyPress || !watched->isWindowType() || startedHooks().value(0) != this)
        return false;
    const int code = keyCode(*static_cast<QKeyEvent*>(event));
    if (code < 0 || !QApplication::activeWindow())
        return false;

    if (!m_instance)
        m_instance = new HookKeyboard(nullptr);
    // A receiver may run a nested event loop in which another key arrives.
    const bool outer = m_instance->keyAccepted;
    m_instance->keyAccepted = false;
    emit m_instance->keyPress(code);
    const bool accepted = m_instance->keyAccepted;
    m_instance->keyAccepted = outer;
    return accepted;
}
