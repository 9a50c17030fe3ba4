/*
 * Defines the path table; its keys must equal the numeric values of VNADBCommand.
 */
#include "FileApiEndpoints.h"

const QMap<int, QString> fileApiEndpoints = {
    {0, QStringLiteral("files/browser")},
    {1, QStringLiteral("files/dir/create")},
    {2, QStringLiteral("files/file/create")},
    {3, QStringLiteral("files/link_tag")},
    {4, QStringLiteral("files/link_sn")},
};
