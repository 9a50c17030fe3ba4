#pragma once

#include <QDomDocument>
#include <QString>
#include <QTextStream>
#include <QtGlobal>

// A DOM document from fixture text; a fixture that does not parse ends the test program.
inline QDomDocument parseXml(const QString &xml)
{
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(xml, &message, &line, &column))
        qFatal("fixture does not parse (line %d, column %d): %s", line, column, qPrintable(message));
    return document;
}

// A node as one line of XML, as written without indentation.
inline QString compactXml(const QDomNode &node)
{
    QString text;
    QTextStream stream(&text);
    node.save(stream, -1);
    return text.trimmed();
}
