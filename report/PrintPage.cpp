/*
 * Collects the elements of one page and can dump them to an HTML file.
 */
#include "PrintPage.h"

#include "Helpers.h"

#include <QWebFrame>
#include <QWebPage>

void PrintPage::clear()
{
    elements.clear();
    height = 0.0;
}

void PrintPage::append(const QWebElement& element)
{
    elements.append(element);
}

void PrintPage::saveElementsAsHtml(const QString& path) const
{
    QWebPage page;
    page.mainFrame()->documentElement().appendInside(QStringLiteral("<html><body></body></html>"));
    QWebElement body = page.mainFrame()->documentElement().findFirst(QStringLiteral("body"));
    // appendInside would move an element out of its present parent, so clones go into the
    // document.
    for (const QWebElement& element : elements)
        body.appendInside(element.clone());
    Helpers::SaveTextFile(path, page.mainFrame()->toHtml(), QStringLiteral("UTF-8"));
}
