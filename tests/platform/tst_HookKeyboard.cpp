/*
 * Sends key events to a real window while HookKeyboard objects are started, and checks which
 * presses are announced and which still reach the window. A started hook announces Meta with an
 * arrow key as a code through keyPress of the shared m_instance; an Acceptor may answer with
 * acceptKey, and then KeyRecorder must not see the press. The shared instance is not deleted
 * between tests, so the test that expects none has to come first.
 */
#include "HookKeyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A window that records the key events that reach it.
class KeyRecorder : public QWidget
{
public:
    KeyRecorder()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setFocusPolicy(Qt::StrongFocus);
        resize(200, 100);
    }
    QStringList seen;

protected:
    void keyPressEvent(QKeyEvent* event) override { seen << QStringLiteral("press %1").arg(event->key()); }
    void keyReleaseEvent(QKeyEvent* event) override { seen << QStringLiteral("release %1").arg(event->key()); }
};

// Stands for a frameless window that acts on the keys it is given.
class Acceptor : public QObject
{
public:
    explicit Acceptor(bool accepts) : accepts(accepts)
    {
        // The shared instance has to exist before the connection is made, and it is left alive
        // when the Acceptor goes, as later tests use it too.
        if (!HookKeyboard::m_instance)
            HookKeyboard::m_instance = new HookKeyboard;
        // With this as context the connection ends together with the Acceptor, so the receiver of
        // one test does not answer keys in the next.
        connect(HookKeyboard::m_instance, &HookKeyboard::keyPress, this, [this](int key) {
            keys << key;
            // Plain accepts would name the constructor's parameter, which is not captured, hence
            // this->. acceptKey is called while keyPress is still being delivered, so the answer
            // belongs to the key just announced.
            if (this->accepts)
                HookKeyboard::m_instance->acceptKey();
        });
    }
    bool accepts;
    QList<int> keys;
};

QString pressOf(Qt::Key key)
{
    return QStringLiteral("press %1").arg(key);
}

} // namespace

class tst_HookKeyboard : public QObject
{
    Q_OBJECT

private:
    KeyRecorder* window = nullptr;

    // Types the key on the window as the window system delivers it, the modifier key first.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::MetaModifier)
    {
        window->seen.clear();
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }

private slots:
    void initTestCase()
    {
        window = new KeyRecorder;
        window->show();
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    void cleanupTestCase() { delete window; }

    // Runs first: nothing has made the shared instance yet.
    void keyBeforeAnyReceiverMakesTheSharedInstance()
    {
        QVERIFY2(!HookKeyboard::m_instance, "must run before anything makes the shared instance");
        HookKeyboard hook;
        hook.startHook();
        type(Qt::Key_Left);
        QVERIFY(HookKeyboard::m_instance);
        QVERIFY(HookKeyboard::m_instance->parent() == nullptr);
        // Nobody acted on it, so the window still gets it.
        QVERIFY2(window->seen.contains(pressOf(Qt::Key_Left)), qPrintable(window->seen.join(", ")));
    }

    void acceptedKeysAreConsumed_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("code");
        QTest::newRow("Meta+Up") << int(Qt::Key_Up) << 0;
        QTest::newRow("Meta+Down") << int(Qt::Key_Down) << 1;
        QTest::newRow("Meta+Left") << int(Qt::Key_Left) << 2;
        QTest::newRow("Meta+Right") << int(Qt::Key_Right) << 3;
    }

    void acceptedKeysAreConsumed()
    {
        QFETCH(int, key);
        QFETCH(int, code);
        HookKeyboard hook;
        hook.startHook();
        Acceptor acceptor(true);
        type(Qt::Key(key));
        // Exactly one entry: the release that follows the press in the same click must not
        // announce the key again.
        QCOMPARE(acceptor.keys, QList<int>{code});
        QVERIFY2(!window->seen.contains(pressOf(Qt::Key(key))), qPrintable(window->seen.join(", ")));
        // The release is not the hook's business.
        QVERIFY2(window->seen.contains(QStringLiteral("release %1").arg(key)), qPrintable(window->seen.join(", ")));
    }

    void otherKeysPassUnchanged_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("plain Left") << int(Qt::Key_Left) << int(Qt::NoModifier);
        // Here an arrow comes with the wrong modifier, in the next two rows the right modifier
        // comes without an arrow: both conditions have to hold.
        QTest::newRow("Shift+Up") << int(Qt::Key_Up) << int(Qt::ShiftModifier);
        QTest::newRow("Meta+A") << int(Qt::Key_A) << int(Qt::MetaModifier);
        QTest::newRow("Meta+Home") << int(Qt::Key_Home) << int(Qt::MetaModifier);
    }

    void otherKeysPassUnchanged()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        HookKeyboard hook;
        hook.startHook();
        // An accepting receiver makes the test stricter: a key announced by mistake would also be
        // consumed and missing from the window.
        Acceptor acceptor(true);
        type(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(acceptor.keys.isEmpty());
        QVERIFY2(window->seen.contains(pressOf(Qt::Key(key))), qPrintable(window->seen.join(", ")));
    }

    void keyNobodyActsOnPassesOn()
    {
        HookKeyboard hook;
        hook.startHook();
        Acceptor acceptor(false);
        type(Qt::Key_Right);
        QCOMPARE(acceptor.keys, QList<int>{3});
        QVERIFY2(window->seen.contains(pressOf(Qt::Key_Right)), qPrintable(window->seen.join(", ")));
    }

    void nothingWithoutAnActiveWindow()
    {
        HookKeyboard hook;
        hook.startHook();
        Acceptor acceptor(true);
        QApplication::setActiveWindow(nullptr);
        type(Qt::Key_Up);
        // The window is made active again before the final check, because a failing QVERIFY leaves
        // the method and later tests would then run without an active window.
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(acceptor.keys.isEmpty());
    }

    // Each object is one installation: made idle, started once however often startHook is
    // called, and a key is announced once however many hooks are started.
    void oneAnnouncementPerKey()
    {
        Acceptor acceptor(true);
        {
            HookKeyboard idle;
            type(Qt::Key_Left);
            QVERIFY(!idle.isActive());
            QVERIFY(acceptor.keys.isEmpty());
        }
        acceptor.keys.clear();

        // Made on the heap, so that it can be destroyed in the middle of the test while second
        // keeps running.
        auto* first = new HookKeyboard;
        HookKeyboard second;
        first->startHook();
        first->startHook();
        second.startHook();
        type(Qt::Key_Left);
        // Two hooks and three calls of startHook still give one entry for the key.
        QCOMPARE(acceptor.keys, QList<int>{2});

        delete first; // ends its hook; the other one goes on
        type(Qt::Key_Right);
        // The extra parentheses keep the preprocessor from splitting the macro argument at the
        // comma in the braces.
        QCOMPARE(acceptor.keys, (QList<int>{2, 3}));

        second.endHook();
        QVERIFY(!second.isActive());
        type(Qt::Key_Up);
        QCOMPARE(acceptor.keys, (QList<int>{2, 3}));
        QVERIFY(window->seen.contains(pressOf(Qt::Key_Up)));
    }

    void pressAnnouncesItsCode()
    {
        HookKeyboard hook;
        // The spy listens to this object and not to the shared instance: press emits the signal on
        // the object it is called on.
        QSignalSpy spy(&hook, &HookKeyboard::keyPress);
        hook.press(2);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), 2);
    }
};

QTEST_MAIN(tst_HookKeyboard)
#include "tst_HookKeyboard.moc"
