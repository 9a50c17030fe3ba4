#pragma once

#include <QByteArray>
#include <QString>

class QDomDocument;
class QIODevice;

namespace Tools {

// The one way the program turns an XML file into a DOM document.
//
// Qt's DOM builder descends one native stack frame per nesting level, so a file nested a few
// tens of thousands of levels deep ends the process before any error can be reported. The
// loader therefore walks the text once with a stream reader (no recursion) and hands it to the
// DOM builder only when it is well-formed and nests no deeper than MaxDepth.
//
// A refused text leaves the document empty; the reason, with line and column, is returned to the
// caller (which shows its own message) and also logged as a warning naming the file.
class XmlLoader
{
public:
    // Deepest element nesting accepted. The program's reports, skeletons, masks and lists nest
    // about a dozen levels; this is far beyond any of them and far below what the stack holds.
    static constexpr int MaxDepth = 256;

    // Parses `text`; `source` names it in the log (a file path, "reply from ...").
    static bool setContent(QDomDocument& document, const QByteArray& text, bool namespaceProcessing,
                           const QString& source, QString* message = nullptr, int* line = nullptr,
                           int* column = nullptr);
    // Reads `device` from its current position to its end. A QFile names itself in the log.
    static bool setContent(QDomDocument& document, QIODevice& device, bool namespaceProcessing,
                           QString* message = nullptr, int* line = nullptr, int* column = nullptr);
    // Opens and reads the file at `path`; a file that cannot be opened gives the system's reason
    // as message, with line and column 0.
    static bool loadFile(QDomDocument& document, const QString& path, bool namespaceProcessing,
                         QString* message = nullptr, int* line = nullptr, int* column = nullptr);

    // The stream walk alone: true when `text` is well-formed and nests no deeper than MaxDepth.
    static bool check(const QByteArray& text, bool namespaceProcessing, QString* message = nullptr,
                      int* line = nullptr, int* column = nullptr);
};

} // namespace Tools
