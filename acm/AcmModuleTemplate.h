#ifndef ACMMODULETEMPLATE_H
#define ACMMODULETEMPLATE_H

#include <QMap>
#include <QObject>
#include <QSharedPointer>
#include <QString>

class AcmLimit;
class BaseAcmData;
class BaseAcmPlotData;
class VNAPlot;

// The base of the calibration-module test's modules: a fixed set of named plots on the
// test's shared data, which the model drives alike (attach a viewer, set a limit, publish,
// clear).
//
// To add a module: derive, create every plot in the constructor with addPlot (its names are
// the plot names the model registers), feed the plots through plot(), and let the model
// route limits to it by a word of the plot names.
class AcmModuleTemplate : public QObject
{
    Q_OBJECT

public:
    explicit AcmModuleTemplate(QSharedPointer<BaseAcmData> data);
    ~AcmModuleTemplate() override;

    // Attaches the viewer to plot `name` with its kind and gives it the shared grid as its
    // axis. A name the module does not own changes nothing and is logged.
    virtual void setPlot(const QString& name, QSharedPointer<VNAPlot> plot, int kind);
    // Hands the limit to plot `name`; a name the module does not own changes nothing and is
    // logged.
    virtual void setLimit(const QString& name, QSharedPointer<AcmLimit> limit);
    // Publishes the result rows of every plot that holds a limit.
    virtual void update();
    // Empties every plot's curves and blanks its rows; viewers, kinds and limits stay.
    virtual void clear();

    // The plot data of `name`; null when the module has no such plot.
    BaseAcmPlotData* plot(const QString& name) const;
    QStringList plotNames() const { return plots.keys(); }

protected:
    // Creates the plot data of `name` on the shared data; called by the constructors.
    BaseAcmPlotData* addPlot(const QString& name);

    QSharedPointer<BaseAcmData> acmData;
    QMap<QString, BaseAcmPlotData*> plots;

private:
    BaseAcmPlotData* ownPlot(const QString& name, const char* operation) const;
};

#endif // ACMMODULETEMPLATE_H
