/*
 * Swaps in a Qt message handler for the lifetime of one object and keeps what passes through it as
 * type and text pairs. The static handler has no object of its own, so it finds the live capture
 * through a shared static pointer. One mutex guards that pointer and the entries, and readers get
 * copies made under it.
 */
#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

// Records every message logged while it exists, from any thread, and passes it
// on to the handler that was installed before. QTest::ignoreMessage only sees
// the test's own thread reliably; this also catches worker threads.
class LogCapture
{
public:
    LogCapture()
    {
        // Held across the install, so a message another thread sends to the new handler waits
        // until m_previous is set.
        QMutexLocker lock(&mutex());
        instance() = this;
        m_previous = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        QMutexLocker lock(&mutex());
        qInstallMessageHandler(m_previous);
        instance() = nullptr;
    }
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList messages(QtMsgType type) const
    {
        QMutexLocker lock(&mutex());
        QStringList result;
        for (const auto &entry : m_entries) {
            if (entry.first == type)
                result.append(entry.second);
        }
        return result;
    }
    // Counts whole-text matches: "read failed" does not count "read failed: timeout".
    int count(QtMsgType type, const QString &text) const { return messages(type).count(text); }
    void clear()
    {
        QMutexLocker lock(&mutex());
        m_entries.clear();
    }

private:
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static LogCapture *&instance()
    {
        static LogCapture *current = nullptr;
        return current;
    }
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Copied under the lock but called after its release, so slow output does not hold up
        // other threads.
        QtMessageHandler previous = nullptr;
        {
            QMutexLocker lock(&mutex());
            if (LogCapture *self = instance()) {
                self->m_entries.append({type, message});
                previous = self->m_previous;
            }
        }
        if (previous)
            previous(type, context, message);
    }

    QtMessageHandler m_previous = nullptr;
    QVector<QPair<QtMsgType, QString>> m_entries;
};
