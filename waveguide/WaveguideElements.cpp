/*
 * Finds, reads and moves the pieces of a configuration document that the makers and the builder
 * work on. Lookups return handles on the live tree, so writing through a returned node changes the
 * document itself. A missing element gives a null node, and null nodes can be chained through
 * further lookups, which is why most steps here need no check of their own. Replacing a child
 * takes it away from the analyzer's document, so anything still needed there has to be read
 * beforehand.
 */
#include "WaveguideElements.h"

#include "IWaveguidesMaker.h"

#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QVector>

namespace WaveguideElements {

namespace {

const QString kIdd = QStringLiteral("idd");
const QString kKey = QStringLiteral("key");
const QString kCommonVerification = QStringLiteral("CommonVerification");
const QString kHighLowReflection = QStringLiteral("HighLowReflection");

QString attribute(const QDomNode& node, const QString& name)
{
    return node.attributes().namedItem(name).nodeValue();
}

// Needed beside attribute(), which returns an empty string both for a missing attribute and for an
// empty one.
bool hasAttribute(const QDomNode& node, const QString& name)
{
    return !node.attributes().namedItem(name).isNull();
}

double readMainNumber(const QDomDocument& document, const QString& name)
{
    return IWaveguidesMaker::readNumber(textOf(mainElement(document).firstChildElement(name)));
}

// The whole text must be a decimal integer: "51" gives 51, while "12.5" and an empty text give 0.
int readInteger(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

} // namespace

// Tests that carry a key are passed over, even with a matching idd; findTestNodeByKey is the
// lookup for those. With several matches the last one wins, and with none the result is null.
QDomNode findTestNode(const QDomDocument& document, const QString& name)
{
    QDomNode found;
    for (QDomNode child = document.documentElement().firstChild(); !child.isNull(); child = child.nextSibling()) {
        if (hasAttribute(child, kIdd) && attribute(child, kIdd) == name && !hasAttribute(child, kKey))
            found = child;
    }
    return found;
}

QDomNode findTestNodeByKey(const QDomDocument& document, const QString& name, const QString& key)
{
    QDomNode found;
    for (QDomNode child = document.documentElement().firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Both attributes must be present and equal; as in findTestNode, the last match wins.
        if (hasAttribute(child, kKey) && attribute(child, kKey) == key && hasAttribute(child, kIdd)
            && attribute(child, kIdd) == name)
            found = child;
    }
    return found;
}

QString readTestVersionTemplate(const QDomDocument& document, const QString& name)
{
    for (QDomNode child = document.documentElement().firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Returns at the first unkeyed match, unlike findTestNode, which goes on to the last.
        if (hasAttribute(child, kIdd) && attribute(child, kIdd) == name && !hasAttribute(child, kKey))
            return attribute(child, QStringLiteral("version_template"));
    }
    return QString();
}

QDomElement mainElement(const QDomDocument& document)
{
    return document.documentElement().firstChildElement(QStringLiteral("main"));
}

// Reads the first child alone: an element that is empty or starts with another element gives an
// empty string, and text after an inner comment is not seen.
QString textOf(const QDomNode& node)
{
    return node.firstChild().nodeValue();
}

// Changes an existing first child but creates none, so an empty element stays empty.
void setTextOf(const QDomNode& node, const QString& text)
{
    QDomNode value = node.firstChild();
    if (!value.isNull())
        value.setNodeValue(text);
}

// Does nothing unless both parents have the child, so the waveguide's version survives when the
// analyzer has none. Otherwise the analyzer's child is moved, not copied: a later lookup under
// parentB no longer finds it.
void replaceFirstChild(const QDomNode& parentA, const QDomNode& parentB, const QString& name)
{
    QDomElement oldChild = parentA.firstChildElement(name);
    QDomElement newChild = parentB.firstChildElement(name);
    if (oldChild.isNull() || newChild.isNull())
        return;
    QDomNode parent = parentA;
    parent.replaceChild(newChild, oldChild);
}

void replaceConfig(const QDomNode& testA, const QDomNode& testB)
{
    replaceFirstChild(testA, testB, QStringLiteral("config"));
}

void replaceInstructionName(const QDomNode& testA, const QDomNode& testB)
{
    replaceFirstChild(testA, testB, QStringLiteral("instruction_name"));
}

// The returned node is still the waveguide's own test, with its attributes and waveguide_config;
// just the two children are exchanged. It is null when the waveguide's document has no such test,
// and then nothing is moved.
QDomNode takeTestFromAnalyzer(const QDomDocument& config, const QDomDocument& analyzerConfig, const QString& name)
{
    const QDomNode testA = findTestNode(config, name);
    const QDomNode testB = findTestNode(analyzerConfig, name);
    replaceConfig(testA, testB);
    replaceInstructionName(testA, testB);
    return testA;
}

QDomNode takeTestFromAnalyzer(const QDomDocument& config, const QDomDocument& analyzerConfig, const QString& idd,
                              const QString& key)
{
    // An empty key means a test without a key attribute, which findTestNodeByKey would never
    // match.
    if (key.isEmpty())
        return takeTestFromAnalyzer(config, analyzerConfig, idd);
    const QDomNode testA = findTestNodeByKey(config, idd, key);
    const QDomNode testB = findTestNodeByKey(analyzerConfig, idd, key);
    replaceConfig(testA, testB);
    replaceInstructionName(testA, testB);
    return testA;
}

void replaceDeviceInfo(const QDomNode& mainA, QDomDocument& documentA, const QDomNode& mainB,
                       const QString& waveguideDevice)
{
    const QString deviceInfo = QStringLiteral("device_info");
    replaceFirstChild(mainA, mainB, deviceInfo);
    // Looked up again after the exchange, so that the model is added to the element now in the
    // tree. If the analyzer had no device_info, that is the waveguide's own.
    QDomElement info = mainA.firstChildElement(deviceInfo);
    if (!info.isNull())
        info.appendChild(createTextElement(QStringLiteral("waveguide_device"), waveguideDevice, documentA));
}

double readWaveguideMin(const QDomDocument& document)
{
    return readMainNumber(document, QStringLiteral("waveguide_min"));
}

double readWaveguideMax(const QDomDocument& document)
{
    return readMainNumber(document, QStringLiteral("waveguide_max"));
}

// Picks the last text or CDATA child that holds both brackets, and returns an empty string when
// there is none. simplified() folds line breaks and runs of blanks into single spaces, so a table
// spread over several lines comes back as one.
QString readResidualParametersText(const QDomDocument& document)
{
    QString text;
    const QDomElement residual = mainElement(document).firstChildElement(QStringLiteral("residual_parameters"));
    for (QDomNode child = residual.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // A comment is no table, not even a commented-out one.
        if (!child.isCharacterData() || child.isComment())
            continue;
        const QString value = child.nodeValue();
        if (value.contains(QLatin1Char('[')) && value.contains(QLatin1Char(']')))
            text = value.simplified();
    }
    return text;
}

// Must be called before removeWaveguideConfig; afterwards it reads 0 for every name.
int readWaveguideCount(const QDomNode& test, const QString& name)
{
    return readInteger(textOf(test.firstChildElement(QStringLiteral("waveguide_config")).firstChildElement(name)));
}

int readUnderRangePoints(const QDomNode& test)
{
    return readWaveguideCount(test, QStringLiteral("under_range_points_unique"));
}

QDomElement configElement(const QDomNode& test, const QString& name)
{
    return test.firstChildElement(QStringLiteral("config")).firstChildElement(name);
}

double readConfigNumber(const QDomNode& test, const QString& name)
{
    return IWaveguidesMaker::readNumber(textOf(configElement(test, name)));
}

double readWaveguideConfigNumber(const QDomNode& test, const QString& name)
{
    return IWaveguidesMaker::readNumber(
        textOf(test.firstChildElement(QStringLiteral("waveguide_config")).firstChildElement(name)));
}

// Returns the text node inside the element, not the element, so that callers can rewrite it in
// place with setNodeValue. A null result means a missing or an empty element, and callers use it
// to skip the table.
QDomNode configValueNode(const QDomNode& test, const QString& name)
{
    return test.firstChildElement(QStringLiteral("config")).firstChildElement(name).firstChild();
}

// The element belongs to `document` but is not in its tree yet; the caller has to insert it.
QDomNode createTextElement(const QString& name, const QString& text, QDomDocument& document)
{
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(text));
    return element;
}

void removeWaveguideConfig(const QDomNode& test)
{
    QDomElement waveguideConfig = test.firstChildElement(QStringLiteral("waveguide_config"));
    if (!waveguideConfig.isNull()) {
        // The parameter is const and removeChild is not, hence the copied handle; both refer to
        // the same node.
        QDomNode parent = test;
        parent.removeChild(waveguideConfig);
    }
}

void removeAllNodes(const QDomNodeList& nodes)
{
    // Over a snapshot: a list that does not shrink as its nodes leave the tree would
    // otherwise never empty.
    QVector<QDomNode> snapshot;
    snapshot.reserve(nodes.count());
    for (int i = 0; i < nodes.count(); ++i)
        snapshot.append(nodes.item(i));
    for (QDomNode& node : snapshot) {
        QDomNode parent = node.parentNode();
        // A node that has no parent is already outside any tree and is skipped.
        if (!parent.isNull())
            parent.removeChild(node);
    }
}

// Replaces every upper-case occurrence, including one inside a longer word, so other text in the
// value must not contain MIN or MAX.
QString replaceMinMax(QString text, double min, double max)
{
    text.replace(QStringLiteral("MIN"), IWaveguidesMaker::formatNumber(min));
    text.replace(QStringLiteral("MAX"), IWaveguidesMaker::formatNumber(max));
    return text;
}

// Quotes and blanks go first, so a quoted placeholder ends up as a bare number: "MIN" , 10 is
// first reduced to MIN,10 and then gets the band's lower edge.
QString stripAndReplaceMinMax(QString text, double min, double max)
{
    text.remove(QLatin1Char('"'));
    text.remove(QLatin1Char(' '));
    return replaceMinMax(text, min, max);
}

void replaceMinMaxInMhz(const QDomNode& element, double min, double max)
{
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling()) {
        // Takes the first MHz element of each child; children without one, or with an empty one,
        // are left alone.
        QDomNode value = child.firstChildElement(QStringLiteral("MHz")).firstChild();
        if (value.isNull())
            continue;
        value.setNodeValue(stripAndReplaceMinMax(value.nodeValue(), min, max));
    }
}

void filterCommonVerificationTests(const QDomNode& mainA, const QDomNode& mainB, const QStringList& names)
{
    QStringList trimmedNames;
    for (const QString& name : names)
        trimmedNames.append(name.trimmed());

    const QString selectMethod = QStringLiteral("select_method");
    const QDomElement methodsB = mainB.firstChildElement(selectMethod);
    // Edits the analyzer's select_method where it stands and moves it over at the end, so the
    // analyzer's lists are changed even when the waveguide has no select_method to replace.
    for (QDomNode method = methodsB.firstChild(); !method.isNull(); method = method.nextSibling()) {
        // A method is recognised by the text of its first child, so that child must come before
        // the tests element.
        if (textOf(method.firstChild()) != kCommonVerification)
            continue;
        for (QDomNode tests = method.firstChild(); !tests.isNull(); tests = tests.nextSibling()) {
            if (tests.nodeName() != QLatin1String("tests"))
                continue;
            QStringList entries = textOf(tests).split(QLatin1Char(','));
            // Runs backwards so that removeAt does not shift entries still to be checked. Blanks
            // are ignored in the comparison but stay in the entries that are kept.
            for (int i = entries.size() - 1; i >= 0; --i) {
                if (!trimmedNames.contains(entries.at(i).trimmed()))
                    entries.removeAt(i);
            }
            // Added whether or not the document has such a test. With "Noise,Gain" and Noise as
            // the one remaining test, the list becomes "Noise,HighLowReflection".
            if (!entries.contains(kHighLowReflection))
                entries.append(kHighLowReflection);
            setTextOf(tests, entries.join(QLatin1Char(',')));
        }
    }
    replaceFirstChild(mainA, mainB, selectMethod);
}

void keepCommonVerificationOnly(const QDomNode& main)
{
    QDomElement methods = main.firstChildElement(QStringLiteral("select_method"));
    QDomNode method = methods.firstChild();
    while (!method.isNull()) {
        // Taken before the removal, which would cut the link to the next sibling.
        const QDomNode next = method.nextSibling();
        // Comments between the methods have no matching first child and are removed as well.
        if (textOf(method.firstChild()) != kCommonVerification)
            methods.removeChild(method);
        method = next;
    }
}

} // namespace WaveguideElements
