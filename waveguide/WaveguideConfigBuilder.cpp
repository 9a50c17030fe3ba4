#include "WaveguideConfigBuilder.h"

QDomDocument createWaveguideConfig(VNADeviceInfo waveguide, QDomDocument config, QDomDocument analyzerConfig,
                                   QDomDocument waveguides)
{
    Q_UNUSED(waveguide)
    Q_UNUSED(analyzerConfig)
    Q_UNUSED(waveguides)
    return config;
}
