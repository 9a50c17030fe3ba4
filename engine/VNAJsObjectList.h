#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

// The host objects a page's scripts may call, with the window-object names they are
// registered under ("REPORT", "ENGINE", ...). The list does not own the objects and forgets
// one that is deleted: a view outlives its page by a turn of the event loop.
class VNAJsObjectList
{
public:
    void addJsObject(const QString& name, QObject* object);

    int count() const;
    bool isEmpty() const;
    // "ERROR" for an index outside the list.
    QString nameAt(int index) const;
    // Null for an index outside the list and for a deleted object.
    QObject* objectAt(int index) const;

    QList<QPointer<QObject>> objects;
    QStringList names;
};
