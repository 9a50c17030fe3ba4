#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QDomText>
#include <QFileInfoList>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "VNAEquipDevice.h"

class VNATemplate;

// Shared utilities of the main library, by topic, one source file each
// (HelpersElementPaths.cpp, HelpersTextFiles.cpp, HelpersTypedValues.cpp,
// HelpersConfigMask.cpp, HelpersDeviceFiles.cpp, HelpersPrintConfiguration.cpp,
// HelpersTemplateLists.cpp), in the order of this header. Nothing here shows a
// widget: the interface helpers (messages, progress dialogs, web views, layouts)
// are declared in HelpersInterface.h, which the report document and the numeric
// code never include. To add a topic, add a section here and a source file
// named after it.
namespace Helpers {

// ------------------------------------------------------------------------
// XML element paths and DOM utilities
// ------------------------------------------------------------------------

// Finds the element that `path` names below `start`. The path is split at
// every "/"; a segment is a tag name, name[n] (the n-th sibling node, of any
// kind, counted from the first child element called name) or name[text]
// (the first sibling element from there on whose attribute with "idd" in its
// name, in any letter case, holds exactly text). `cs` applies to tag names.
// The grammar and this reading of it are ElementPath's reportDialect(). A miss
// gives a null element and sets *notFound. Unless `lookupOnly`, a missing plain
// segment is created with `document` and appended; nothing is created when the
// rest of the path could not be.
QDomElement getXmlElement(QDomDocument *document, const QDomNode &start, const QString &path,
                          Qt::CaseSensitivity cs = Qt::CaseInsensitive,
                          bool *notFound = nullptr, bool lookupOnly = true);

// The direct child elements of `node` whose tag is exactly `tag`, in document order.
QList<QDomElement> firstLevelElements(const QDomNode &node, const QString &tag);
// The direct child elements of `node` whose tag is one of `tags`, compared
// without regard to case, in document order. Comments and text are skipped.
QList<QDomElement> firstLevelElements(const QDomNode &node, const QStringList &tags);

// The first child of `node` that is a text node or a CDATA section; a null text when there is none.
QDomText TextInside(const QDomNode &node);
bool checkNode(const QDomNode &node);
// Removes every child node of `node`.
void clearNode(QDomNode node);

// Reads and parses an XML file (namespace processing on). On failure it logs
// a warning, sets `ok` to false and returns an empty document.
QDomDocument loadXMLfromFile(const QString &path, bool &ok);

// ------------------------------------------------------------------------
// Text helpers for report and instruction pages
// ------------------------------------------------------------------------

// Em dash -> "&mdash;", in `text` itself; returns the changed text.
QString ReplaceAsciiWithCode(QString &text);
// "&mdash;" -> em dash and "&nbsp;" -> blank, in `text` itself; returns the changed text.
QString ReplaceCodesWithAscii(QString &text);
// A style element that makes lists of the class "tess_list_continue" start counting at `number`.
QString InsertListStyleWithStartNumber(int number);

// ------------------------------------------------------------------------
// Typed configuration values (the array notation is below the class)
// ------------------------------------------------------------------------

// The element tree below `node` as script-friendly values: the trimmed text
// of an element that holds text, else a map by child tag name; children with
// type="array" become lists, type="text_array" text is read as array notation.
QVariant GetNodeStruct(QDomNode node);
// One variant list per element of the list in `value` (a non-list element gives an empty list).
QList<QVariantList> UnwrapVariantMatrix(QVariant value);
// The parts of `text` between the separators as integers; a part that is not one gives 0.
QVector<int> StringToIntVector(const QString &text, const QString &separator);

// ------------------------------------------------------------------------
// Configuration check against the template's configuration mask
// ------------------------------------------------------------------------

// Checks the `config` block of the index-th page's own item (the index-th `item` of
// `reportRoot` for a page bound to none) against the mask of the index-th page
// and converts every setting to its declared type.
// Returns {"config": typed values, "errors": every problem in document order},
// or a null variant when index is out of range. Comments are removed from the
// block and from the page's mask at the levels it walks.
QVariant GetConfig(int index, QDomElement &reportRoot, QList<VNATemplate *> &pages);

// ------------------------------------------------------------------------
// Equipment lists, certificate data and text files
// ------------------------------------------------------------------------

// Reads the equipment list at `path` into `devices` (every device of the
// list, in order). When the `initialization` element of the test's `item` is
// still empty, it first receives a `table` with copies, made in `report`, of
// the devices that the item's config/key_dev_list names, so that the choice
// is made once per report. False, with `devices` untouched, when the list
// cannot be loaded.
bool loadDevices(QList<VNAEquipDevice> &devices, QString path, QDomElement &item,
                 QDomDocument *report);
// Writes edited values into the equipment list at `path`. Each row is a list:
// the device key, then the new texts of its fields in order; descriptions
// are never written. The file is replaced only when the whole text is written.
bool saveDevices(const QVariantList &rows, const QString &path);

// The text stored under `key` in a certificate data file, or an empty string.
QVariant getCertificateData(const QString &path, const QString &key);
// Stores `value` under `key` in the existing certificate data file at `path`. A key that
// cannot be an element name is refused (false, a warning, the file untouched).
bool saveCertificateData(const QString &path, const QString &key, const QVariant &value);

// The report files of the device in the reports folder of the user's
// documents, newest first.
QFileInfoList getRecentReports(const QString &model, const QString &serial);

// The whole text of a file in the locale codec (a byte-order mark takes precedence).
QString ReadFromFile(const QString &path);
// Replaces the file's text, written in the named codec (the locale codec when
// the name is unknown) with a byte-order mark where the codec has one.
void SaveTextFile(const QString &path, const QString &text, const QString &codecName);
// The texts of an INI file of the program's localization folder by key name,
// without groups; of keys in several groups the one listed last wins.
QMap<QString, QString> getLocalization(const QString &fileName, const QString &codecName);
// Trims every string of `list` in place and returns the result.
QStringList trimmedList(QStringList &list);

// The program's folder: it holds the localization folder, and the data folder
// is its sibling "../Corvex/data". It is the application's folder unless set;
// setting an empty path restores that.
QString programFolder();
void setProgramFolder(const QString &folder);
// Whether `relativePath` (a name a report or configuration gives) stays inside `folder`:
// a relative path that does not leave the folder once cleaned and, when it exists, once
// its links are resolved. Backslashes count as separators.
bool isInsideFolder(const QString &folder, const QString &relativePath);

// ------------------------------------------------------------------------
// Template selection and print configuration
// ------------------------------------------------------------------------

// Print modes of a report configuration.
enum PrintModeValue {
    BASE_PRINT = 0,
    HALVERN_CERT_SHORT_PRINT = 1,
    HALVERN_CERT_PRINT = 2,
    HALVERN_CERT_UNC_PRINT = 3,
    FACTORY_CERT_PRINT = 4,
    BASE_INSTR = 5, // every print mode flagged as an instruction print
    REPAIR_CERT_PRINT = 6,
    HALVERN_CERT_SYSTEM = 7,
    FACTORY_CERT_SHORT_PRINT = 8,
};

// A page to print: its `idd` and its key ("ALL": every page of the `idd`; empty: the page without key).
struct VNATemplateNameKey
{
    QString name;
    QString key;
};

// One print layout offered by a report configuration.
struct VNAPrintMode
{
    int mode = BASE_PRINT;
    QString name; // the token as written in the configuration
    bool endOfDocumentEnabled = false;
    bool dateOfIssue = false; // the operator's choice; set by the print side only
    bool isInstruction = false;
    QList<VNATemplateNameKey> tests; // the pages to print, in order
};

// The mode of a token (any letter case); 5 whenever `isInstruction`; 0 for unknown tokens.
int StringToPrintMode(QString token, bool isInstruction);
// Per string, the mode of the first token it contains, in any letter case; 0 when none.
QVector<int> StringListToPrintModeVector(const QStringList &list);
// Reads "Main Table, Equipment[ALL], Power[P1]": entries at ",", keys in brackets.
QList<VNATemplateNameKey> getTestsFromString(const QString &text);
// Replaces `pages` by the pages the entries name, in the order of the entries.
void filterAndSortTemplatesToList(QList<VNATemplate *> *pages, const QList<VNATemplateNameKey> &tests);

// The report's print configuration: main/select_print, else the file named by
// main/print_file in the data folder's print configurations, else the
// converted main/print_mode list; a null element when there is none.
QDomElement getPrintElement(const QDomElement &root);
// A new `select_print` element made from the old main/print_mode list.
QDomElement adapterForOldPrintVersion(const QDomElement &root);
// The print modes of the report's print configuration, in the order offered.
QVector<VNAPrintMode> loadSelectPrint(const QDomElement &root);
// Whether the report offers the workbook export (main/excel_mode reads "true").
bool loadExcelMode(const QDomElement &root);

// Reads the verification methods of main/select_method, appending per method
// its name, hint, group titles, and per group the `idd` and key lists.
bool getSelectMethodsInfo(QDomElement &root, QStringList &names, QStringList &hints,
                          QVector<QStringList> &titles, QVector<QVector<QStringList>> &idds,
                          QVector<QVector<QStringList>> &keys);
// Keeps only the root's items that one method's groups name and orders them
// by group after `main`, with title and splitter spacers.
bool filterAndSortTemplatesInFile(QDomElement &root, const QStringList &titles,
                                  const QVector<QStringList> &idds, const QVector<QStringList> &keys);

} // namespace Helpers

// ----------------------------------------------------------------------------
// Array notation of configuration values
//
// Values such as "5", "1, 2", "[1, 2, 3]", "[[1, 2], [3, 4]]" or "[1, 2], [3, 4]".
// Items are separated by ",", rows are bracketed; white space around items is
// ignored. Kept beside Helpers for the configuration check, the instruction
// pages and their tests.
// ----------------------------------------------------------------------------

enum ArrayTextKind {
    NOT_ARRAY = 0,  // a single value or a row without brackets
    ARRAY_1D = 1,   // one bracketed row
    ARRAY_2D = 2,   // bracketed rows inside outer brackets
    ARRAY_ROWS = 3, // bracketed rows without (complete) outer brackets
};

using ValueRow = QVector<QString>;
using ValueMatrix = QVector<ValueRow>;
// Key name -> value. An item equal to a key is read as the key's value.
using ConfigKeyMap = QMap<QString, QString>;

ArrayTextKind classifyArrayText(QString text);
// The items of a row, split at every "," and trimmed (empty items kept).
ValueRow splitValueRow(const QString &text);
ValueMatrix StringToValueMatrix(QString text);

// Typed arrays: a flat list for kinds 0 and 1, one list per row for kinds 2 and 3.
// An item that does not convert becomes 0, 0.0 (or, for booleans, follows the
// boolean rule); when `unconverted` is given, every such non-empty item is
// appended to it.
QVariantList parseIntArrayText(QString text, const ConfigKeyMap &keys, QStringList *unconverted = nullptr);
QVariantList parseFloatArrayText(QString text, const ConfigKeyMap &keys, QStringList *unconverted = nullptr);
QVariantList parseStringArrayText(QString text, const ConfigKeyMap &keys);
QVariantList parseBoolArrayText(QString text, const ConfigKeyMap &keys);

// A flat list of strings for one row, one list per row for more.
QVariantList ValueMatrixToVariantList(const ValueMatrix &matrix);
// Array notation of `matrix` in the form of `kind`; an empty row is written "[ ]".
QString ValueMatrixToString(const ValueMatrix &matrix, ArrayTextKind kind);
// mode 0: items joined by ", "; mode 1: the same in brackets; other modes: "".
QString ValueRowToString(const ValueRow &row, int mode);
