#ifndef MODELRECORDER_H
#define MODELRECORDER_H

#include "VNAModel.h"

#include <QObject>
#include <QPair>
#include <QVariantList>
#include <QStringList>

// Everything the model tells the page, in order: "update name description", "finish",
// "error message".
class Recorder : public QObject
{
public:
    explicit Recorder(VNAModel& model)
    {
        connect(&model, &VNAModel::signalUpdateModel, this,
                [this](const QString& name, const QString& description) { events << "update " + name + " " + description; });
        connect(&model, &VNAModel::signalFinishUpdate, this, [this] { events << "finish"; });
        connect(&model, &VNAModel::signalError, this, [this](const QString& message) { events << "error " + message; });
    }
    QStringList take()
    {
        const QStringList result = events;
        events.clear();
        return result;
    }
    QStringList events;
};

using Arrays = QList<QPair<QString, QVariantList>>;

// The arrays without those named key.
inline Arrays without(Arrays arrays, const QString& key)
{
    for (int i = arrays.size() - 1; i >= 0; --i) {
        if (arrays[i].first == key)
            arrays.removeAt(i);
    }
    return arrays;
}

// A model driven as a test page drives it, recording what it tells the page.
struct ModelPage
{
    explicit ModelPage(const QString& device = QStringLiteral("M5065"))
        : model(device)
        , recorder(model)
    {
    }

    // One batch: automatic updates off, the arrays, updates on (one recalculation).
    void push(const Arrays& arrays)
    {
        model.SetReCalcForced(false);
        for (const auto& a : arrays)
            model.SetData(a.first, a.second);
        model.SetReCalcForced(true);
    }

    // Series `index` of a plot; limit line `number` of a plot ("0" hi, "1" ref, "2" low).
    QVariantList series(const QString& plot, int index)
    {
        return model.GetNewData(plot).value(QStringLiteral("data")).toMap().value(QString::number(index)).toList();
    }
    QVariantList line(const QString& plot, const char* number)
    {
        return model.GetNewData(plot).value(QStringLiteral("limits")).toMap().value(QLatin1String(number)).toList();
    }

    // The store as the computations see it (through a test computation run once).
    QHash<QString, QVariantList> store()
    {
        QHash<QString, QVariantList> seen;
        model.setTestComputation([&seen](VNAModel&, const QHash<QString, QVariantList>& s) { seen = s; });
        model.Update(true);
        model.setTestComputation({});
        recorder.take();
        return seen;
    }

    VNAModel model;
    Recorder recorder;
};

#endif // MODELRECORDER_H
