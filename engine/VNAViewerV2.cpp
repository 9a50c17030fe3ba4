/*
 * Placeholder viewer bodies: empty content, empty debug text, nothing cleared.
 */
#include "VNAViewerV2.h"

QVariantMap VNAViewerV2::Get()
{
    return QVariantMap();
}

void VNAViewerV2::clear()
{
}

std::string VNAViewerV2::debugString()
{
    return std::string();
}

VNAViewerV2::~VNAViewerV2() = default;
