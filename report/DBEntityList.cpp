/*
 * Linear searches over one folder listing. A lookup that finds nothing returns a default entry, so
 * callers test its id against -1.
 */
#include "DBEntityList.h"

#include <QDebug>

// When several names differ only in letter case, the first in list order wins.
DBEntity DBEntityList::findByName(const QString& name) const
{
    const QString wanted = name.toUpper();
    for (const DBEntity& entity : *this) {
        if (entity.name.toUpper() == wanted)
            return entity;
    }
    return DBEntity();
}

DBEntity DBEntityList::findById(int id) const
{
    for (const DBEntity& entity : *this) {
        if (entity.id == id)
            return entity;
    }
    return DBEntity();
}

// An empty text matches any name, so the result is then true for every non-empty list.
bool DBEntityList::containsName(const QString& text) const
{
    for (const DBEntity& entity : *this) {
        if (entity.name.contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool DBEntityList::containsId(int id) const
{
    for (const DBEntity& entity : *this) {
        if (entity.id == id)
            return true;
    }
    return false;
}

QDebug operator<<(QDebug debug, const DBEntityList& list)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace();
    for (const DBEntity& entity : list)
        debug << entity << '\n';
    return debug;
}
