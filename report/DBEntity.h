#pragma once

#include <QString>

class QDebug;

// One entry of the report database's file tree: a file or a folder. An entity with id -1
// (the default) stands for a missing entry wherever one is returned.
class DBEntity
{
public:
    QString name;
    int id = -1;
    int sid = -1;       // security descriptor of the entry
    int parentId = -1;
    bool isDir = false;
};

QDebug operator<<(QDebug debug, const DBEntity& entity);
