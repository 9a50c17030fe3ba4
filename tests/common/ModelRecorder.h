#ifndef MODELRECORDER_H
#define MODELRECORDER_H

#include "VNAModel.h"

#include <QObject>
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

#endif // MODELRECORDER_H
