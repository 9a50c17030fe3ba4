/*
 * Drives the whole rewrite on two live DOM trees, moving nodes out of the analyzer's document into
 * the waveguide's. The band and the kit rows are parked as temporary children of main, where the
 * makers look them up, and are taken out again once the makers have run. Order matters throughout:
 * values are read from device_info before it is replaced, and tests are removed before the method
 * selection and the maker list are derived from those that remain. The only refusal comes before
 * the first change.
 */
#include "WaveguideConfigBuilder.h"

#include "IWaveguidesMaker.h"
#include "WaveguideElements.h"
#include "WaveguideTestTypes.h"
#include "WaveguidesFile.h"

#include <QDomNamedNodeMap>

using namespace WaveguideElements;

namespace WaveguideConfigBuilder {

QStringList testIddList(const QDomElement& root)
{
    QStringList idds;
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Nodes that are not elements, such as comments, have no attributes and so drop out here.
        const QDomNode idd = child.attributes().namedItem(QStringLiteral("idd"));
        if (!idd.isNull())
            idds.append(idd.nodeValue());
    }
    return idds;
}

QStringList testNameList(const QDomElement& root)
{
    QStringList names;
    for (QDomNode child = root.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QDomNamedNodeMap attributes = child.attributes();
        const QDomNode idd = attributes.namedItem(QStringLiteral("idd"));
        // A missing key reads as an empty string, leaving the idd alone. For example, idd "Noise"
        // with key "2" gives "Noise2", which is the name the maker is later chosen by.
        if (!idd.isNull())
            names.append(idd.nodeValue() + attributes.namedItem(QStringLiteral("key")).nodeValue());
    }
    return names;
}

void removeTestsMissingInAnalyzerConfig(const QStringList& names, const QDomElement& root)
{
    QDomNode child = root.firstChild();
    while (!child.isNull()) {
        // Fetched before a possible removal, since a removed node no longer has a sibling to go on
        // to.
        const QDomNode next = child.nextSibling();
        const QDomNamedNodeMap attributes = child.attributes();
        bool named = false;
        // One matching attribute value of any kind is enough to keep the item; the test is not
        // limited to idd.
        for (int i = 0; i < attributes.count() && !named; ++i)
            named = names.contains(attributes.item(i).nodeValue());
        if (!named && child.nodeName() == QLatin1String("item")) {
            // A second handle on the same element, needed because removeChild is not const.
            QDomElement parent = root;
            parent.removeChild(child);
        }
        child = next;
    }
}

void applyDeviceInfo(QDomDocument& config, const QDomDocument& analyzerConfig, const VNADeviceInfo& waveguide)
{
    replaceDeviceInfo(mainElement(config), config, mainElement(analyzerConfig), waveguide.getDeviceModel());
}

// The filter moves the analyzer's select_method into the waveguide's main, so the other methods
// can be dropped only afterwards.
void applySelectMethod(QDomDocument& config, const QDomDocument& analyzerConfig, const QStringList& names)
{
    const QDomElement mainA = mainElement(config);
    filterCommonVerificationTests(mainA, mainElement(analyzerConfig), names);
    keepCommonVerificationOnly(mainA);
}

QDomDocument rewrite(const VNADeviceInfo& waveguide, QDomDocument config, QDomDocument analyzerConfig,
                     const QDomDocument& waveguides, const MakerFactory& makers)
{
    QDomElement mainA = mainElement(config);
    QDomElement mainB = mainElement(analyzerConfig);

    // Without a band every cut below would run off its edges: refuse before touching A.
    const QVector<double> range = WaveguidesFile::readWaveguideRange(mainA, waveguides);
    // A band with equal edges is accepted; only a missing or reversed one is refused.
    if (range.size() < 2 || range.at(0) > range.at(1))
        return QDomDocument();
    const double min = range.at(0);
    const double max = range.at(1);

    // The makers read the band from these elements, so they must be in place before the first
    // maker runs.
    mainA.appendChild(createTextElement(QStringLiteral("waveguide_min"), IWaveguidesMaker::formatNumber(min), config));
    mainA.appendChild(createTextElement(QStringLiteral("waveguide_max"), IWaveguidesMaker::formatNumber(max), config));
    // Must be read before applyDeviceInfo, which can move device_info out of the analyzer's
    // document.
    const QString device
        = textOf(mainB.firstChildElement(QStringLiteral("device_info")).firstChildElement(QStringLiteral("device")));
    mainA.appendChild(createTextElement(QStringLiteral("waveguide_cal_kit_data"),
                                        WaveguidesFile::buildWaveguideCalKitData(waveguides, device, min, max),
                                        config));

    applyDeviceInfo(config, analyzerConfig, waveguide);
    removeTestsMissingInAnalyzerConfig(testIddList(analyzerConfig.documentElement()), config.documentElement());
    // Takes the idd list anew after the removal, so that the method selection names no test that
    // has just gone.
    applySelectMethod(config, analyzerConfig, testIddList(config.documentElement()));
    const QStringList names = testNameList(config.documentElement());

    const QString residual = QStringLiteral("residual_parameters");
    QDomElement residualB = mainB.firstChildElement(residual);
    // appendChild and replaceChild move the element, so the analyzer's document no longer has it
    // afterwards. Without one there, the waveguide's own residual parameters stay.
    if (!residualB.isNull()) {
        const QDomElement residualA = mainA.firstChildElement(residual);
        if (residualA.isNull())
            mainA.appendChild(residualB);
        else
            mainA.replaceChild(residualB, residualA);
    }

    // A test the table does not list is skipped; one whose kind has no maker yet too.
    for (const QString& name : names) {
        const std::unique_ptr<IWaveguidesMaker> maker = makers(waveguideTestTypeId(name));
        if (maker)
            maker->make(config, analyzerConfig);
    }

    // Working data for the makers, which must not remain in the finished configuration.
    for (const char* temporary : {"waveguide_min", "waveguide_max", "waveguide_cal_kit_data"}) {
        const QDomElement element = mainA.firstChildElement(QLatin1String(temporary));
        if (!element.isNull())
            mainA.removeChild(element);
    }
    return config;
}

} // namespace WaveguideConfigBuilder

// The documents are passed by value, but a QDomDocument copy shares its tree, so the caller's
// config and analyzerConfig are changed too.
QDomDocument createWaveguideConfig(VNADeviceInfo waveguide, QDomDocument config, QDomDocument analyzerConfig,
                                   QDomDocument waveguides)
{
    return WaveguideConfigBuilder::rewrite(waveguide, config, analyzerConfig, waveguides, createWaveguidesMaker);
}
