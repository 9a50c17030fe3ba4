/*
 * Keeps names and objects in two parallel lists that are appended together, so one index serves
 * both; a deleted object keeps its place and its name.
 */
#include "VNAJsObjectList.h"

void VNAJsObjectList::addJsObject(const QString& name, QObject* object)
{
    names.append(name);
    objects.append(object);
}

int VNAJsObjectList::count() const
{
    return names.size();
}

bool VNAJsObjectList::isEmpty() const
{
    return names.isEmpty();
}

QString VNAJsObjectList::nameAt(int index) const
{
    return index >= 0 && index < names.size() ? names.at(index) : QStringLiteral("ERROR");
}

QObject* VNAJsObjectList::objectAt(int index) const
{
    return index >= 0 && index < objects.size() ? objects.at(index).data() : nullptr;
}
