#pragma once

#include <QDomDocument>
#include <QDomNode>
#include <QDomNodeList>
#include <QString>
#include <QStringList>

// Element operations on report configurations for the waveguide rewrite. A test element is a
// child of the document element with an `idd` attribute (and a `key` for keyed variants); the
// main element is the document element's first `main` child; an element's text is the value
// of its first child node. Nothing here reports anything: a missing element gives a null node,
// an empty text, 0 or no change. Replacing a node of A by one of B moves B's node into A.
namespace WaveguideElements {

// The last test element with this idd and no key.
QDomNode findTestNode(const QDomDocument& document, const QString& name);
// The last test element with this idd and key.
QDomNode findTestNodeByKey(const QDomDocument& document, const QString& name, const QString& key);
// The version_template of the first test element with this idd and no key; "" when none.
QString readTestVersionTemplate(const QDomDocument& document, const QString& name);

// The document element's first `main` child.
QDomElement mainElement(const QDomDocument& document);
// The value of the node's first child; "" when it has none.
QString textOf(const QDomNode& node);
// Overwrites the value of the node's first child; nothing when it has none.
void setTextOf(const QDomNode& node, const QString& text);

// A's first `config` (or `instruction_name`, or `name`d) child replaced by B's.
void replaceConfig(const QDomNode& testA, const QDomNode& testB);
void replaceInstructionName(const QDomNode& testA, const QDomNode& testB);
void replaceFirstChild(const QDomNode& parentA, const QDomNode& parentB, const QString& name);
// The test `name` of A after its config and instruction_name were replaced by those of B's
// test of that name: the first step of the makers that take a test over from the analyzer.
QDomNode takeTestFromAnalyzer(const QDomDocument& config, const QDomDocument& analyzerConfig, const QString& name);
// The same for the keyed variant `key` of test `idd` (the unkeyed test when `key` is empty).
QDomNode takeTestFromAnalyzer(const QDomDocument& config, const QDomDocument& analyzerConfig, const QString& idd,
                              const QString& key);
// A's device_info replaced by B's, then a waveguide_device holding the text appended to it.
void replaceDeviceInfo(const QDomNode& mainA, QDomDocument& documentA, const QDomNode& mainB,
                       const QString& waveguideDevice);

double readWaveguideMin(const QDomDocument& document);
double readWaveguideMax(const QDomDocument& document);
// The residual-parameter table of the main element: the last text (or CDATA) child of
// residual_parameters that holds both "[" and "]", white space simplified; "" when none does.
QString readResidualParametersText(const QDomDocument& document);
// waveguide_config/under_range_points_unique of the test as a decimal integer, 0 when missing.
int readUnderRangePoints(const QDomNode& test);
// The same for any child of the test's waveguide_config.
int readWaveguideCount(const QDomNode& test, const QString& name);
// config/<name> of the test; null when missing.
QDomElement configElement(const QDomNode& test, const QString& name);
// The numbers in config/<name> and in waveguide_config/<name> of the test; 0 when missing or
// unreadable.
double readConfigNumber(const QDomNode& test, const QString& name);
double readWaveguideConfigNumber(const QDomNode& test, const QString& name);
// The text node of config/<name> of the test; null when any element on the way is missing.
QDomNode configValueNode(const QDomNode& test, const QString& name);

QDomNode createTextElement(const QString& name, const QString& text, QDomDocument& document);
void removeWaveguideConfig(const QDomNode& test);
// Removes every node of the list from its parent; the list may be live or a snapshot.
void removeAllNodes(const QDomNodeList& nodes);

// Every "MIN" then every "MAX" replaced by the numbers in the waveguide number format.
QString replaceMinMax(QString text, double min, double max);
// The text without double quotes and blanks, then with "MIN" and "MAX" replaced.
QString stripAndReplaceMinMax(QString text, double min, double max);
// The same in the MHz text of every child of the element.
void replaceMinMaxInMhz(const QDomNode& element, double min, double max);

// B's CommonVerification test lists trimmed to `names` (plus "HighLowReflection") and B's
// select_method moved into A in place of A's.
void filterCommonVerificationTests(const QDomNode& mainA, const QDomNode& mainB, const QStringList& names);
// Every method of the first select_method except "CommonVerification" removed.
void keepCommonVerificationOnly(const QDomNode& main);

} // namespace WaveguideElements
