#pragma once

#include "IWaveguidesMaker.h"

// Test "EquipmentFactory": Changes nothing: the equipment test is the waveguide configuration's own.
class EquipmentFactoryMaker : public IWaveguidesMaker
{
public:
    ~EquipmentFactoryMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
};
