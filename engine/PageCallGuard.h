#pragma once

#include <QDebug>
#include <QString>

#include <exception>

// Runs the body of a slot that a page script reached. An exception must not leave such a
// slot, or the script engine ends the process: it is logged critically with `where` and the
// call answers `fallback`.
template <typename Result, typename Body>
Result guardPageCall(const char* where, Result fallback, Body&& body)
{
    try {
        return body();
    } catch (const std::exception& e) {
        qCritical().noquote() << QStringLiteral("%1: %2").arg(QLatin1String(where), QString::fromLocal8Bit(e.what()));
    } catch (...) {
        qCritical().noquote() << QStringLiteral("%1: unknown exception").arg(QLatin1String(where));
    }
    return fallback;
}

template <typename Body>
void guardPageCall(const char* where, Body&& body)
{
    guardPageCall(where, 0, [&body] {
        body();
        return 0;
    });
}
