#pragma once

#include <QList>
#include <QString>
#include <QWebElement>

// One printer page of a print job: the detached copies of the elements painted on it, in order,
// and the device pixels of the page already filled.
class PrintPage
{
public:
    void clear();
    void append(const QWebElement& element);
    // Diagnostics: writes the elements as the body of a fresh HTML document (UTF-8).
    void saveElementsAsHtml(const QString& path) const;

    QList<QWebElement> elements;
    double height = 0.0;
};
