/*
 * Leaves both documents as they are, because make is empty.
 */
#include "EquipmentMaker.h"

EquipmentMaker::~EquipmentMaker() = default;

void EquipmentMaker::make(QDomDocument&, QDomDocument&) {}
