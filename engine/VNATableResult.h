#ifndef VNATABLERESULT_H
#define VNATABLERESULT_H

#include "VNAViewer.h"

#include <QMap>
#include <QStringList>

// The result table of the general model: one row map per judged quantity, stored under
// the row keys the page registered. The table judges each row's "ver" and "res" and
// publishes one verdict: "pass", "fail", or "" while it is not complete.
class VNATableResult : public VNAViewer
{
public:
    QVariantMap Get() override;
    void Set(const QString& key, const QVariantMap& data) override;
    void setArguments(const QVariantMap& arg) override;
    void clear() override;
    std::string debugString() override;
    ~VNATableResult() override;

private:
    QMap<QString, QVariant> rows;
    QStringList rowKeys;
};

#endif // VNATABLERESULT_H
