#pragma once

#include <QString>

namespace VNADatabase {

// The operations of the report database's REST file API. Their paths come from
// fileApiEndpoints, the one table both database clients read.
enum VNADBCommand {
    FilesBrowser = 0,    // list a folder
    FilesDirCreate = 1,  // create a folder
    FilesFileCreate = 2, // upload a file
    FilesLinkTag = 3,    // attach a tag to a stored file
    FilesLinkSn = 4,     // link a stored file to a serial number
};

// The path of `command` below the API prefix, e.g. "files/browser".
QString commandPath(VNADBCommand command);

} // namespace VNADatabase
