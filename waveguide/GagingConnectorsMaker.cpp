/*
 * Looks up the test of the same name in both documents and passes them to replaceConfig, the
 * waveguide's first, the analyzer's second.
 */
#include "GagingConnectorsMaker.h"

#include "WaveguideElements.h"

GagingConnectorsMaker::~GagingConnectorsMaker() = default;

void GagingConnectorsMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    const QString name = QStringLiteral("GagingConnectors");
    WaveguideElements::replaceConfig(WaveguideElements::findTestNode(config, name),
                                     WaveguideElements::findTestNode(analyzerConfig, name));
}
