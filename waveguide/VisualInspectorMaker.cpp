/*
 * Moves two children of one test between the documents without cutting them, so no band is needed.
 */
#include "VisualInspectorMaker.h"

#include "WaveguideElements.h"

using namespace WaveguideElements;

VisualInspectorMaker::~VisualInspectorMaker() = default;

void VisualInspectorMaker::make(QDomDocument& config, QDomDocument& analyzerConfig)
{
    // Compared letter for letter with the idd attribute, so another spelling would find no test.
    const QString name = QStringLiteral("VisualIntpector");
    takeTestFromAnalyzer(config, analyzerConfig, name);
}
