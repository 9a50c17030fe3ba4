#include "VNATemplate.h"

VNATemplate::VNATemplate(QObject *parent)
    : QObject(parent)
{
}

VNATemplate::~VNATemplate() = default;

void VNATemplate::setTemplateInfo(const VNATemplateInfo &info)
{
    templateInfo = info;
}

QString VNATemplate::getKey() const
{
    return templateInfo.keyValue;
}

QString VNATemplate::getIdd() const
{
    return templateInfo.idd;
}

QDomDocument VNATemplate::getConfigMask() const
{
    return templateInfo.configMask;
}
