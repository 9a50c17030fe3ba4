#pragma once

#include <QMap>
#include <QString>

// Paths of the report database's REST file API, appended to the REST client's base URL:
// 0 list a folder, 1 create a folder, 2 upload a file, 3 attach a tag to a stored file,
// 4 link a stored file to a serial number. The one table of these paths in the program.
extern const QMap<int, QString> fileApiEndpoints;
