#ifndef ACMFIXTURE_H
#define ACMFIXTURE_H

// A calibration-module module bound to its viewers on a small grid, the way the test model
// binds it: shared data with a result table, one VNAPlot per plot name.

#include "AcmModuleTemplate.h"
#include "BaseAcmData.h"
#include "BaseAcmPlotData.h"
#include "VNAMath.h"
#include "VNAPlot.h"
#include "VNATableResultV2.h"

#include <QMap>
#include <QSharedPointer>
#include <QStringList>

// The kind the model gives a plot name.
inline int plotKind(const QString& name)
{
    if (name.contains(QLatin1String("dut_reflection")))
        return 0;
    return name.contains(QLatin1String("reflection")) || name.contains(QLatin1String("transmission")) ? 2 : 0;
}

inline QSharedPointer<BaseAcmData> acmData(const QVector<double>& frequency, int countPorts = 2)
{
    auto data = QSharedPointer<BaseAcmData>::create();
    data->frequency = frequency;
    data->count_ports = countPorts;
    data->resultTable = QSharedPointer<VNATableResultV2>::create();
    return data;
}

template <typename Module>
struct ModuleFixture
{
    explicit ModuleFixture(const QVector<double>& frequency = {1, 2, 3}, int countPorts = 2)
        : data(acmData(frequency, countPorts))
        , module(QSharedPointer<Module>::create(data))
    {
        QStringList rows;
        for (const QString& name : module->plotNames()) {
            viewers.insert(name, QSharedPointer<VNAPlot>::create());
            module->setPlot(name, viewers.value(name), plotKind(name));
            for (int i = 0; i < 4; ++i)
                rows << module->plot(name)->getResultName() + "_" + QString::number(i);
        }
        data->resultTable->registerRows(rows);
    }

    // Series `index` of the viewer of `plot`.
    QVector<double> series(const QString& plot, int index) const
    {
        const QVariantMap viewer = viewers.value(plot)->Get();
        return VNAMath::VariantListToVector(viewer.value("data").toMap().value(QString::number(index)).toList());
    }

    QVariantMap row(const QString& key) const
    {
        return data->resultTable->Get().value("data").toMap().value(key).toMap();
    }

    QSharedPointer<BaseAcmData> data;
    QSharedPointer<Module> module;
    QMap<QString, QSharedPointer<VNAPlot>> viewers;
};

// A term map holding the same curve under every term and direction given.
inline AcmTermMap termMap(const QStringList& terms, const QList<int>& directions, const QVector<double>& values)
{
    AcmTermMap map;
    for (const QString& term : terms)
        for (int d : directions)
            map[term][d] = values;
    return map;
}

#endif // ACMFIXTURE_H
