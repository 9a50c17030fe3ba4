#ifndef VNAVIEWER_H
#define VNAVIEWER_H

#include "DescriptionList.h"

#include <QVariantList>
#include <QVariantMap>

#include <string>
#include <vector>

// A publishing point through which a computation hands one plot or table to its page.
//
// The owner feeds the viewer through the setters, asks isUpdated()/isChanged() after a
// calculation step and then tells every page object of the description list; the page
// pulls the content with Get(), which lowers the updated flag again. A viewer has no
// lock: its owner serialises every call (worker thread and GUI thread alike).
//
// To add a viewer kind: derive, replace the operations it supports (the others ignore
// their data), raise `updated` in every mutating operation and lower it in Get().
class VNAViewer
{
public:
    VNAViewer() = default;
    VNAViewer(const VNAViewer&) = delete;
    VNAViewer& operator=(const VNAViewer&) = delete;

    virtual QVariantMap Get();
    virtual void Set(const QString& key, const QVariantMap& data);
    virtual void setFrequency(const QVariantList& frequency);
    virtual void setLimit(const QString& name, const QVariantList& values);
    virtual void setData(int index, const QVariantList& values);
    virtual bool SetMarker(int number, double frequency_l, double frequency_r);
    virtual void setArguments(const QVariantMap& arg);
    virtual void clear();
    virtual bool isUpdated();
    virtual bool isChanged();
    // The numeric forms the model publishes through, taking the numbers over. A viewer that
    // keeps numbers replaces them; the others receive the numbers as variants through
    // setFrequency, setLimit and Set("plot", {index: values}).
    virtual void setFrequencyNumbers(std::vector<double> frequency);
    virtual void setLimitNumbers(const QString& name, std::vector<double> values);
    virtual void setDataNumbers(int index, std::vector<double> values);
    // Whether the viewer already holds exactly these numbers (bit for bit), so that setting
    // them would change nothing; a viewer that does not keep numbers answers false.
    virtual bool holdsFrequencyNumbers(const std::vector<double>& frequency) const;
    virtual bool holdsLimitNumbers(const QString& name, const std::vector<double>& values) const;
    virtual bool holdsDataNumbers(int index, const std::vector<double>& values) const;
    virtual void setDataTurnPhLoad(int index, const QVariantList& values);
    virtual void setDataTurnPhMeas(int index, const QVariantList& values);
    virtual std::string debugString();
    virtual ~VNAViewer();

    void addDescription(const QString& name) { descriptions.addDescription(name); }
    QString getDescription(int n) const { return descriptions.getDescription(n); }
    int descriptionCount() const { return descriptions.descriptionCount(); }

protected:
    DescriptionList descriptions;
    bool updated = false;
};

#endif // VNAVIEWER_H
