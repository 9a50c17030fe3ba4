#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The calls a stand-in object received, in order, each with its arguments; a test reads them
// back by name.
struct CallLog
{
    struct Call
    {
        QString name;
        QVariantList args;
    };
    QList<Call> calls;

    void record(const QString& name, const QVariantList& args = QVariantList()) { calls.append({name, args}); }

    QStringList names() const
    {
        QStringList list;
        for (const Call& call : calls)
            list << call.name;
        return list;
    }

    QList<Call> callsOf(const QString& name) const
    {
        QList<Call> list;
        for (const Call& call : calls) {
            if (call.name == name)
                list << call;
        }
        return list;
    }

    // "name:first argument" of every call of the names given, in order.
    QStringList keyed(const QStringList& which) const
    {
        QStringList list;
        for (const Call& call : calls) {
            if (which.contains(call.name))
                list << call.name + QLatin1Char(':') + call.args.value(0).toString();
        }
        return list;
    }
};
