/*
 * Parses XML text in two passes: a stream reader first checks form and nesting, then the DOM
 * builder makes the tree. loadFile() opens a file and passes it to the device overload, which
 * reads the bytes and passes them to the text overload; check() runs the first pass alone. A pass
 * that refuses the text leaves its reason in a Failure, which report() copies to the outputs the
 * caller gave.
 */
#include "XmlLoader.h"

#include <QDomDocument>
#include <QFile>
#include <QIODevice>
#include <QXmlStreamReader>
#include <QtDebug>

namespace Tools {

namespace {

struct Failure
{
    QString message;
    int line = 0;
    int column = 0;
};

// Null outputs are skipped. After a successful check() the others get an empty message and zeros,
// so no old failure text stays behind.
void report(const Failure& failure, QString* message, int* line, int* column)
{
    if (message)
        *message = failure.message;
    if (line)
        *line = failure.line;
    if (column)
        *column = failure.column;
}

bool walk(const QByteArray& text, bool namespaceProcessing, Failure* failure)
{
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(namespaceProcessing);
    int depth = 0;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // The root counts as level 1, so with a limit of 256 the 257th open element is
            // refused. Siblings do not add up, because each end tag lowers the depth again.
            if (++depth > XmlLoader::MaxDepth) {
                *failure = {QStringLiteral("elements nested deeper than %1 levels").arg(XmlLoader::MaxDepth),
                            int(reader.lineNumber()), int(reader.columnNumber())};
                return false;
            }
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        default:
            break;
        }
    }
    // atEnd() is also true after a parse error, so leaving the loop does not yet mean the text is
    // well-formed.
    if (reader.hasError()) {
        *failure = {reader.errorString(), int(reader.lineNumber()), int(reader.columnNumber())};
        return false;
    }
    return true;
}

} // namespace

bool XmlLoader::check(const QByteArray& text, bool namespaceProcessing, QString* message, int* line, int* column)
{
    Failure failure;
    const bool ok = walk(text, namespaceProcessing, &failure);
    report(failure, message, line, column);
    return ok;
}

bool XmlLoader::setContent(QDomDocument& document, const QByteArray& text, bool namespaceProcessing,
                           const QString& source, QString* message, int* line, int* column)
{
    // Cleared before the walk, so that a text refused there does not leave the caller with the
    // previous tree.
    document.clear();
    Failure failure;
    bool ok = walk(text, namespaceProcessing, &failure);
    if (ok) {
        // The DOM builder may still refuse what the stream reader let through.
        ok = document.setContent(text, namespaceProcessing, &failure.message, &failure.line, &failure.column);
        if (!ok)
            document.clear();
    }
    report(failure, message, line, column);
    if (!ok)
        qWarning().noquote() << QStringLiteral("XmlLoader: %1 refused: line %2, column %3: %4")
                                    .arg(source.isEmpty() ? QStringLiteral("XML text") : source)
                                    .arg(failure.line)
                                    .arg(failure.column)
                                    .arg(failure.message);
    return ok;
}

bool XmlLoader::setContent(QDomDocument& document, QIODevice& device, bool namespaceProcessing, QString* message,
                           int* line, int* column)
{
    // Other devices give a null pointer here and so an empty source, logged as "XML text".
    const auto* file = qobject_cast<const QFile*>(&device);
    return setContent(document, device.readAll(), namespaceProcessing, file ? file->fileName() : QString(), message,
                      line, column);
}

bool XmlLoader::loadFile(QDomDocument& document, const QString& path, bool namespaceProcessing, QString* message,
                         int* line, int* column)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        document.clear();
        report({file.errorString(), 0, 0}, message, line, column);
        return false;
    }
    return setContent(document, file, namespaceProcessing, message, line, column);
}

} // namespace Tools
