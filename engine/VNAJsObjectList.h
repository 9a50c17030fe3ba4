#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The host objects a page's scripts may call, with the window-object names they are
// registered under ("REPORT", "ENGINE", ...). The list does not own the objects.
class VNAJsObjectList
{
public:
    void addJsObject(const QString& name, QObject* object);

    int count() const;
    bool isEmpty() const;
    // "ERROR" for an index outside the list.
    QString nameAt(int index) const;
    // Null for an index outside the list.
    QObject* objectAt(int index) const;

    QList<QObject*> objects;
    QStringList names;
};
