/*
 * Leaves both documents as they are, because make is empty.
 */
#include "EquipmentFactoryMaker.h"

EquipmentFactoryMaker::~EquipmentFactoryMaker() = default;

void EquipmentFactoryMaker::make(QDomDocument&, QDomDocument&) {}
