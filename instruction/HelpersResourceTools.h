#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QString>
#include <QStringList>

class TessaraCore;
namespace Tools {
class LocalizationCore;
}

// The developer tools of the utility collection: the template bundle builder (the "-RCC" switch)
// and the equipment-list builder (the "-EQP" switch). Both run once on the main thread before
// any window exists, log what goes wrong and return 0 when everything was written, another
// value otherwise.
namespace Helpers {

// ------------------------------------------------------------------------
// Template bundle builder
//
// Source tree: <program folder>/templates/<family>/<version>/. For every version the builder
// writes the finished English and Russian page texts next to their sources (page header of the
// data folder in front, {{Key}} placeholders from the version's and the shared localisation
// tables, [[name.js]] placeholders from the scripts of the page's folders) and enters them into
// <program folder>/templates/templates.qrc, whose resource paths are ":/<name>/<version>/...",
// the paths the template loader reads.
// ------------------------------------------------------------------------

// Builds the tree of the running program. 0 when the collection file was written, 1 when the
// source tree is missing or the collection file cannot be written.
int CreateRCC();
int createRCC_templates();
// The same on the program folder `programFolder`.
int createRCC_templates(const QString &programFolder);

// The whole text of a file (line ends as "\n"), empty with a message when it cannot be opened.
QString GetTextFile(const QString &path);
// `text` with every [[name]] of a file of `folder` matching `nameFilters` replaced by that
// file's text; files are taken in name order, letter case ignored.
QString PasteFileInText(QString text, const QString &folder, const QStringList &nameFilters);
// Replaces every {{Key}} of the table at `tablePath` in `*text`; returns the table as a script
// object text ({key:"value",...}, "{}" for a table without keys).
QString LocalizationText(QString *text, const QString &tablePath);
// Appends <file alias="alias">path</file> to `parent`.
void PasteTextInDom(QDomDocument *document, QDomElement *parent, const QString &path, const QString &alias);
// Appends a text node holding `text` to `parent`.
void PasteTextInDom(QDomDocument *document, QDomElement *parent, const QString &text);

// ------------------------------------------------------------------------
// Equipment-list builder
//
// For every device folder of <program folder>/devices and every configuration the program
// starts with, writes the configuration's equipment lists "equipment_<configuration>.dev" (the
// certificate texts as they are) and "equipment_<configuration>_default.dev" (localised, the
// character codes replaced) into the device folder, from the keys of the skeleton's equipment
// page and the certificate equipment list of the data folder.
// ------------------------------------------------------------------------

// -1 when the certificate list cannot be read (nothing written), 1 when a list could not be
// written, else 0.
int CreateEQP(TessaraCore *core);
// The same on the program folder `programFolder`, localising with `localization` (English only
// when null).
int CreateEQP(const QString &programFolder, Tools::LocalizationCore *localization);

// The configurations the lists are written for, in the order they are built.
QStringList equipmentListConfigurations();

} // namespace Helpers
