#pragma once
// Drives the simulated NRP-Z sensor driver (tests/fakes/fakersnrpz.c) from a test program.
// The test program needs tessara_use_fake_nrpz(<target>) in its CMakeLists.

#include <QLibrary>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace FakeNrpz {

inline QString libraryPath() { return QStringLiteral(FAKERSNRPZ_LIBRARY); }

// Makes the NRP-Z plug-in bind the given library on its first driver call.
inline void install(const QString &path = libraryPath())
{
    qputenv("DUNMORE_NRPZ_LIBRARY", path.toLocal8Bit());
}

template <typename F>
F function(const char *name)
{
    const QFunctionPointer f = QLibrary::resolve(libraryPath(), name);
    if (!f)
        qFatal("FakeNrpz: %s not found in %s", name, qPrintable(libraryPath()));
    return reinterpret_cast<F>(f);
}

inline void reset() { function<void (*)()>("fakersnrpz_reset")(); }

// Every later call of the function ("init", "chan_mode", "isMeasurementComplete", ...: the
// names of the log) returns status.
inline void setStatus(const char *driverFunction, int status)
{
    function<void (*)(const char *, qint32)>("fakersnrpz_set_status")(driverFunction, status);
}

// Zeroing and measurement complete at the polls-th poll; never when polls < 0.
inline void setCompletion(int polls) { function<void (*)(int)>("fakersnrpz_set_completion")(polls); }

inline void setReading(double watts) { function<void (*)(double)>("fakersnrpz_set_reading")(watts); }

inline void setErrorQuery(int code, const QString &text)
{
    function<void (*)(qint32, const char *)>("fakersnrpz_set_error_query")(code, text.toUtf8().constData());
}

inline int openSessions() { return function<int (*)()>("fakersnrpz_open_sessions")(); }

// The message the simulated driver gives for a status.
inline QString message(int status) { return QStringLiteral("Fake message for status %1").arg(status); }

struct Call {
    QString function;
    QString arguments;
    double timeMs = 0;
};

inline QList<Call> log()
{
    const auto count = function<int (*)()>("fakersnrpz_log_count");
    const auto entry = function<int (*)(int, const char **, const char **, double *)>("fakersnrpz_log_entry");
    QList<Call> calls;
    const int n = count();
    for (int i = 0; i < n; ++i) {
        const char *name = nullptr, *arguments = nullptr;
        double time = 0;
        if (!entry(i, &name, &arguments, &time))
            break;
        calls.append({QString::fromUtf8(name), QString::fromUtf8(arguments), time});
    }
    return calls;
}

// The calls as "function(arguments)" with every session written "s", leaving out the calls
// that fetch error texts.
inline QStringList sequence()
{
    static const QRegularExpression session(QStringLiteral("\\bs\\d+"));
    QStringList out;
    for (const Call &c : log())
        if (c.function != QLatin1String("error_message") && c.function != QLatin1String("error_query"))
            out.append(c.function + QLatin1Char('(') + QString(c.arguments).replace(session, QStringLiteral("s"))
                       + QLatin1Char(')'));
    return out;
}

} // namespace FakeNrpz
