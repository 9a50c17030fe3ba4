// A stand-in for a page's computation object that keeps every call the page makes, in order.
// A test derives from it and declares, as slots, the calls its page makes; each slot appends
// its name and arguments to `calls`.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

class RecordingComputation : public QObject
{
public:
    struct Call
    {
        QString name;
        QVariantList args;
    };
    QList<Call> calls;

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
    // The first argument of every call of `name` (the key, port or category).
    QStringList firstArguments(const QString& name) const
    {
        QStringList list;
        for (const Call& call : callsOf(name))
            list << call.args.value(0).toString();
        return list;
    }
};
