/*
 * Keeps a list of distinct names in the order they were first added, and updates the count with
 * every change because lookups check their index against it.
 */
#include "DescriptionList.h"

void DescriptionList::addDescription(const QString& name)
{
    if (names.contains(name))
        return;
    names.append(name);
    count = names.size();
}

QString DescriptionList::getDescription(int n) const
{
    if (n < 0 || n >= count)
        return QStringLiteral("Error! Description number %1 not found!!!").arg(n);
    return names.at(n);
}

void DescriptionList::clear()
{
    names.clear();
    count = 0;
}
