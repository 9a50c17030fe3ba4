/*
 * Maps a command to its table path, empty for unknown values.
 */
#include "VNADBCommand.h"

#include "FileApiEndpoints.h"

namespace VNADatabase {

QString commandPath(VNADBCommand command)
{
    return fileApiEndpoints.value(int(command));
}

} // namespace VNADatabase
