#pragma once
// Drives the simulated VISA library (tests/fakes/fakevisa.c) from a test program.
// The test program needs tessara_use_fake_visa(<target>) in its CMakeLists.

#include <QByteArray>
#include <QLibrary>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace FakeVisa {

// Statuses the simulation returns or the tests inject.
constexpr int TimeoutStatus = int(0xBFFF0015u);
constexpr int IoErrorStatus = int(0xBFFF003Eu);
constexpr int NotFoundStatus = int(0xBFFF0011u);

inline QString libraryPath() { return QStringLiteral(FAKEVISA_LIBRARY); }
inline QString libraryWithoutClosePath() { return QStringLiteral(FAKEVISA_NOCLOSE_LIBRARY); }

// Makes the instrument library bind the given library on its first VISA call.
inline void install(const QString &path = libraryPath())
{
    qputenv("PELLAN_VISA_LIBRARY", path.toLocal8Bit());
}

template <typename F>
F function(const char *name)
{
    const QFunctionPointer f = QLibrary::resolve(libraryPath(), name);
    if (!f)
        qFatal("FakeVisa: %s not found in %s", name, qPrintable(libraryPath()));
    return reinterpret_cast<F>(f);
}

inline void reset() { function<void (*)()>("fakevisa_reset")(); }

inline void setResources(const QStringList &names)
{
    function<void (*)(const char *)>("fakevisa_set_resources")(names.join(QLatin1Char('\n')).toUtf8().constData());
}

// How the instrument at resource (empty: any) handles a command; see fakevisa_script.
struct Script {
    QString command;
    QByteArray reply;
    bool hasReply = false;
    int delayMs = 0;
    int writeStatus = 0;
    int readStatus = 0;
    QString resource;
};

inline void script(const Script &s)
{
    const QByteArray resource = s.resource.toUtf8();
    function<void (*)(const char *, const char *, const char *, int, int, int, int)>("fakevisa_script")(
        s.resource.isEmpty() ? nullptr : resource.constData(), s.command.toUtf8().constData(),
        s.hasReply ? s.reply.constData() : nullptr, s.reply.size(), s.delayMs, s.writeStatus, s.readStatus);
}

inline void reply(const QString &command, const QByteArray &answer, int delayMs = 0, const QString &resource = {})
{
    Script s;
    s.command = command;
    s.reply = answer;
    s.hasReply = true;
    s.delayMs = delayMs;
    s.resource = resource;
    script(s);
}

inline void delay(const QString &command, int delayMs, const QString &resource = {})
{
    Script s;
    s.command = command;
    s.delayMs = delayMs;
    s.resource = resource;
    script(s);
}

inline void failWrite(const QString &command, int status = IoErrorStatus, const QString &resource = {})
{
    Script s;
    s.command = command;
    s.writeStatus = status;
    s.resource = resource;
    script(s);
}

inline void failRead(const QString &command, int status = TimeoutStatus, const QString &resource = {})
{
    Script s;
    s.command = command;
    s.readStatus = status;
    s.resource = resource;
    script(s);
}

// The next count calls of a VISA function ("viOpen", "viRead", ...) fail with status.
inline void failNext(const char *visaFunction, int count = 1, int status = IoErrorStatus)
{
    function<void (*)(const char *, int, int)>("fakevisa_fail_next")(visaFunction, count, status);
}

// Every later call of viOpen or viFindRsrc takes delayMs before it does anything.
inline void delayCall(const char *visaFunction, int delayMs)
{
    function<void (*)(const char *, int)>("fakevisa_delay_call")(visaFunction, delayMs);
}

// How many delayed calls (delayCall) have begun their delay: one is under way once this grows.
inline int delayedCalls() { return function<int (*)()>("fakevisa_delayed_calls")(); }

inline int openSessions() { return function<int (*)()>("fakevisa_open_sessions")(); }

struct Event {
    QString resource;
    QString kind;
    QByteArray data;
    int status = 0;
    int timeoutMs = 0;
};

inline QList<Event> log()
{
    const auto count = function<int (*)()>("fakevisa_log_count");
    const auto entry = function<int (*)(int, const char **, const char **, const char **, int *, int *, int *)>(
        "fakevisa_log_entry");
    QList<Event> events;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        const char *resource = nullptr, *kind = nullptr, *data = nullptr;
        int size = 0, status = 0, timeout = 0;
        if (!entry(i, &resource, &kind, &data, &size, &status, &timeout))
            break;
        events.append({QString::fromUtf8(resource), QString::fromUtf8(kind), QByteArray(data, size), status, timeout});
    }
    return events;
}

// Every successful write, in order, with the session time-out in force when it was
// made; optionally of one resource only.
inline QList<QPair<QByteArray, int>> writtenWithTimeout(const QString &resource = {})
{
    QList<QPair<QByteArray, int>> out;
    for (const Event &e : log())
        if ((e.kind == QLatin1String("viPrintf") || e.kind == QLatin1String("viWrite")) && e.status >= 0
            && (resource.isEmpty() || e.resource == resource))
            out.append({e.data, e.timeoutMs});
    return out;
}

inline QList<QByteArray> written(const QString &resource = {})
{
    QList<QByteArray> out;
    for (const auto &w : writtenWithTimeout(resource))
        out.append(w.first);
    return out;
}

} // namespace FakeVisa
