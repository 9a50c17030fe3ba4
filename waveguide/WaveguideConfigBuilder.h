#pragma once

#include "VNADeviceInfo.h"

#include <QDomDocument>

// Rewrites the waveguide's report configuration `config` (A) in place for the waveguide's
// frequency band, taking the tests from the configuration of the analyzer the waveguide is
// attached to (`analyzerConfig`, B) and the band data from the waveguides file
// (`waveguides`, C). Returns a handle on A.
//
// For now A is returned unchanged; the rewriting by the per-test makers joins it later.
QDomDocument createWaveguideConfig(VNADeviceInfo waveguide, QDomDocument config, QDomDocument analyzerConfig,
                                   QDomDocument waveguides);
