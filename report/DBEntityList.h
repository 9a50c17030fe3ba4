#pragma once

#include "DBEntity.h"

#include <QList>
#include <QString>

class QDebug;

// The entries of one folder of the report database, in the order the service lists them.
class DBEntityList : public QList<DBEntity>
{
public:
    using QList<DBEntity>::QList;

    // Folder names are matched without regard to letter case, but otherwise exactly: a name with
    // a trailing blank is another name.
    DBEntity findByName(const QString& name) const;
    DBEntity findById(int id) const;
    bool containsName(const QString& text) const; // some name contains `text`, any case
    bool containsId(int id) const;
};

QDebug operator<<(QDebug debug, const DBEntityList& list);
