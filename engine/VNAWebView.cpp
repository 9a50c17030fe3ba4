#include "VNAWebView.h"

#include <QVariant>

VNAWebView::VNAWebView(QWidget* parent)
    : QWidget(parent)
{
}

void VNAWebView::loadHtml(const QString& html, const QUrl& baseUrl, VNAJsObjectList* list, bool wait)
{
    if (list && objects.isEmpty())
        objects = *list;
    loads.append({html, baseUrl, wait});
    fLoad = true;
    emit loadFinished(true);
}

QVariant VNAWebView::evaluate(const QString& script)
{
    evaluated.append(script);
    return QVariant();
}

void VNAWebView::slotUpdateModel(const QString& name_qt, const QString& plot_description)
{
    evaluated.append(plot_description + QStringLiteral(".Update('") + name_qt + QStringLiteral("')"));
}
