/*
 * Keeps a map of named plots that it owns and passes viewers, limits, updates and clears on to
 * them. Plots are made by addPlot over the shared data; setPlot and setLimit then find them
 * through ownPlot, which logs an unknown name.
 */
#include "AcmModuleTemplate.h"

#include "AcmLimit.h"
#include "BaseAcmData.h"
#include "BaseAcmPlotData.h"
#include "VNAPlot.h"

#include <QDebug>

AcmModuleTemplate::AcmModuleTemplate(QSharedPointer<BaseAcmData> data)
    : QObject(nullptr)
    , acmData(std::move(data))
{
}

AcmModuleTemplate::~AcmModuleTemplate()
{
    // The map holds raw pointers, so the plots must be deleted here.
    qDeleteAll(plots);
    plots.clear();
}

BaseAcmPlotData* AcmModuleTemplate::addPlot(const QString& name)
{
    BaseAcmPlotData*& slot = plots[name];
    // A new name starts as a null slot, where delete does nothing. Reusing a name destroys the
    // earlier plot, so pointers to it become invalid.
    delete slot;
    slot = new BaseAcmPlotData(acmData);
    return slot;
}

BaseAcmPlotData* AcmModuleTemplate::plot(const QString& name) const
{
    return plots.value(name, nullptr);
}

BaseAcmPlotData* AcmModuleTemplate::ownPlot(const QString& name, const char* operation) const
{
    BaseAcmPlotData* plotData = plot(name);
    if (!plotData)
        qWarning().noquote() << QStringLiteral("%1::%2(): no plot named '%3'")
                                    .arg(QLatin1String(metaObject()->className()), QLatin1String(operation), name);
    return plotData;
}

void AcmModuleTemplate::setPlot(const QString& name, QSharedPointer<VNAPlot> viewer, int kind)
{
    BaseAcmPlotData* plotData = ownPlot(name, "setPlot");
    if (!plotData)
        return;
    plotData->setPlot(std::move(viewer), kind);
    // Without shared data the plot gets an empty axis.
    plotData->setFrequency(acmData ? acmData->frequency : QVector<double>());
}

void AcmModuleTemplate::setLimit(const QString& name, QSharedPointer<AcmLimit> limit)
{
    if (BaseAcmPlotData* plotData = ownPlot(name, "setLimit"))
        plotData->setLimit(std::move(limit));
}

void AcmModuleTemplate::update()
{
    const QStringList names = plots.keys();
    for (const QString& name : names) {
        BaseAcmPlotData* plotData = plots.value(name);
        // Plots without a limit are skipped here, whereas clear reaches them too.
        if (plotData && !plotData->isLimitNull())
            plotData->update();
    }
}

void AcmModuleTemplate::clear()
{
    const QStringList names = plots.keys();
    for (const QString& name : names) {
        if (BaseAcmPlotData* plotData = plots.value(name))
            plotData->clear();
    }
}
