#pragma once

#include <QString>

namespace VNADatabase {

// One file or folder of a folder listing of the report database. An entry with id -1 (the
// default) stands for "not found" wherever one is returned.
struct VNADBEntry
{
    int id = -1;
    QString name;
    QString path;
    QString creationDate;
    QString modificationDate;
    double size = 0;
    int type = 0;
    QString creatorName;
    QString editor;
    QString note;
};

} // namespace VNADatabase
