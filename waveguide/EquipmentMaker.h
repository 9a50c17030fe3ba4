#pragma once

#include "IWaveguidesMaker.h"

// Test "Equipment": Changes nothing: the equipment test is the waveguide configuration's own.
class EquipmentMaker : public IWaveguidesMaker
{
public:
    ~EquipmentMaker() override;
    void make(QDomDocument& config, QDomDocument& analyzerConfig) override;
};
