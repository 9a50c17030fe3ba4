#ifndef VNAVIEWERV2_H
#define VNAVIEWERV2_H

#include "DescriptionList.h"

#include <QVariantMap>

#include <string>

// The reduced viewer of the second-form tables: content, clear and a debug text.
// It has no flag accessor: owners read `updated` directly. Like VNAViewer it has no
// lock, so its owner serialises every call.
class VNAViewerV2
{
public:
    VNAViewerV2() = default;
    VNAViewerV2(const VNAViewerV2&) = delete;
    VNAViewerV2& operator=(const VNAViewerV2&) = delete;

    virtual QVariantMap Get();
    virtual void clear();
    virtual std::string debugString();
    virtual ~VNAViewerV2();

    void addDescription(const QString& name) { descriptions.addDescription(name); }
    QString getDescription(int n) const { return descriptions.getDescription(n); }
    int descriptionCount() const { return descriptions.descriptionCount(); }

    DescriptionList descriptions;
    bool updated = false;
};

#endif // VNAVIEWERV2_H
