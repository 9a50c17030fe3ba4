/*
 * Looks up the test of the same name in both documents and passes them to replaceConfig, the
 * waveguide's first, the analyzer's second.
 */
#include "GagingConnectorsV2Maker.h"

#include "WaveguideElements.h"

GagingConnectorsV2Maker::~GagingConnectorsV2Maker() = default;

void GagingConnectorsV2Maker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    const QString name = QStringLiteral("GagingConnectorsV2");
    WaveguideElements::replaceConfig(WaveguideElements::findTestNode(config, name),
                                     WaveguideElements::findTestNode(analyzerConfig, name));
}
