#include "VNALoadFile.h"

VNALoadFile::VNALoadFile(Settings* settings, QObject* parent)
    : QObject(parent)
    , settings(settings)
{
}
