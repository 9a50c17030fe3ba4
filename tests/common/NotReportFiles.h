/*
 * Builds a table of inputs for a report reader to refuse, from empty and cut-off bytes to
 * well-formed XML with the wrong root.
 */
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Files a report reader meets that are no report, each with a part of the reason it must give.
struct NotReportFile
{
    const char* name;
    QByteArray content;
    QString reason;
};

inline QList<NotReportFile> notReportFiles()
{
    return {
        {"empty", QByteArray(), QStringLiteral("line 1")},
        {"truncated", "<?xml version=\"1.0\"?>\n<report><main><device_info><dev", QStringLiteral("line 2")},
        {"binary", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), QStringLiteral("line 1")},
        {"100000 nested elements", "<report><main><device_info>" + QByteArray("<a>").repeated(100000),
         QStringLiteral("nested deeper than 256")},
        {"no main", "<report><item idd=\"Main\"/></report>", QStringLiteral("no main/device_info")},
        {"other root", "<catalog><main><device_info><device>ZN1103</device></device_info></main></catalog>",
         QStringLiteral("the root element is 'catalog', not 'report'")},
        {"html", "<html><body/></html>", QStringLiteral("the root element is 'html', not 'report'")},
    };
}
