#ifndef RECORDINGPLOT_H
#define RECORDINGPLOT_H

// A plot that counts its instances, notes the series written into it and logs its name when
// it goes: shows what a block hands to its viewers and whether it releases them.

#include "VNAMath.h"
#include "VNAPlot.h"

#include <QSharedPointer>
#include <QStringList>

class RecordingPlot : public VNAPlot
{
public:
    explicit RecordingPlot(const QString& name_) : name(name_) { ++alive(); }
    ~RecordingPlot() override
    {
        --alive();
        destroyed().append(name);
    }

    void setData(int index, const QVariantList& values) override
    {
        writes().append(QStringLiteral("%1:%2").arg(name).arg(index));
        VNAPlot::setData(index, values);
    }

    // Series n as the page would fetch it.
    QVector<double> series(int n)
    {
        return VNAMath::VariantListToVector(Get().value("data").toMap().value(QString::number(n)).toList());
    }
    // Limit line "hi" or "low".
    QVector<double> line(const QString& which)
    {
        const QString number = which == QLatin1String("hi") ? QStringLiteral("0") : QStringLiteral("2");
        return VNAMath::VariantListToVector(Get().value("limits").toMap().value(number).toList());
    }

    static int& alive()
    {
        static int count = 0;
        return count;
    }
    static QStringList& destroyed()
    {
        static QStringList names;
        return names;
    }
    // "name:series" of every series written, in order, by every recording plot.
    static QStringList& writes()
    {
        static QStringList list;
        return list;
    }

    const QString name;
};

inline QSharedPointer<RecordingPlot> recordingPlot(const QString& name)
{
    return QSharedPointer<RecordingPlot>::create(name);
}

#endif // RECORDINGPLOT_H
