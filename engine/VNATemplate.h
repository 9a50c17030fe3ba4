#pragma once

#include "VNATemplateInfo.h"

#include <QDomDocument>
#include <QObject>
#include <QString>

// A test page of the report: one per `item` of the report root, in document order.
//
// So far the page offers what the configuration check asks of it: its item's
// identifier and key and its template's configuration mask. The page view,
// modes, scripts and computation objects join it with the test engine.
class VNATemplate : public QObject
{
    Q_OBJECT

public:
    explicit VNATemplate(QObject *parent = nullptr);
    ~VNATemplate() override;

    // Replaces the template information. Until the page reads its own item and
    // template folder, whoever builds the page fills the record and sets it here.
    void setTemplateInfo(const VNATemplateInfo &info);

    // The item's key without its kind prefix ("Ports:" is cut out).
    QString getKey() const;
    // The item's `idd` attribute.
    QString getIdd() const;
    // The template's configuration mask. The handle shares the page's own
    // document: edits made through it change the page's mask.
    QDomDocument getConfigMask() const;

private:
    VNATemplateInfo templateInfo;
};
