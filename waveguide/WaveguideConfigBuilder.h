#pragma once

#include "VNADeviceInfo.h"

#include <QDomDocument>
#include <QDomElement>
#include <QStringList>

#include <functional>
#include <memory>

class IWaveguidesMaker;

// Rewrites the waveguide's report configuration `config` (A) in place for the waveguide's
// frequency band, taking the tests from the configuration of the analyzer the waveguide is
// attached to (`analyzerConfig`, B) and the band data from the waveguides file
// (`waveguides`, C): the band and calibration-kit rows, B's device description with the
// waveguide's model added, the tests B lacks removed, B's method selection trimmed to the
// remaining tests, B's residual parameters, then one maker per test. Nodes taken from B leave
// B. Returns a handle on A; a null document, with A untouched, when the waveguides file gives
// the waveguide named by A's device_info/model no band (no entry, or start above stop).
QDomDocument createWaveguideConfig(VNADeviceInfo waveguide, QDomDocument config, QDomDocument analyzerConfig,
                                   QDomDocument waveguides);

// The steps of the rewrite, for its tests.
namespace WaveguideConfigBuilder {

// The idd of every child of root that has one, in order.
QStringList testIddList(const QDomElement& root);
// idd followed by key (when there is one) of every child of root with an idd, in order.
QStringList testNameList(const QDomElement& root);
// Removes every `item` of root none of whose attribute values is one of `names`.
void removeTestsMissingInAnalyzerConfig(const QStringList& names, const QDomElement& root);
void applyDeviceInfo(QDomDocument& config, const QDomDocument& analyzerConfig, const VNADeviceInfo& waveguide);
void applySelectMethod(QDomDocument& config, const QDomDocument& analyzerConfig, const QStringList& names);

// createWaveguideConfig with the makers taken from `makers` (createWaveguidesMaker there).
using MakerFactory = std::function<std::unique_ptr<IWaveguidesMaker>(int id)>;
QDomDocument rewrite(const VNADeviceInfo& waveguide, QDomDocument config, QDomDocument analyzerConfig,
                     const QDomDocument& waveguides, const MakerFactory& makers);

} // namespace WaveguideConfigBuilder
