#ifndef ACMMODELPAGE_H
#define ACMMODELPAGE_H

// The calibration-module test model driven as its page drives it: calibrations as the page
// sends them, grade configurations, and a recorder of what the model tells the page.

#include "NumberLists.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

// A test grid of five points, 1 to 5 GHz.
inline QVariantList acmGrid()
{
    return list({1e9, 2e9, 3e9, 4e9, 5e9});
}

// A calibration of `points` points as the page sends it: interleaved lists under "edf" ..
// "etr". Directivity `ed` in both directions, source match 0.02, load match 0.03, tracking
// `er` and 1; all real.
inline QVariantMap calibration(double ed, int points = 5, double er = 1.0)
{
    auto terms = [points](double re) {
        QVariantList values;
        for (int i = 0; i < points; ++i)
            values << re << 0.0;
        return values;
    };
    return QVariantMap{{"edf", terms(ed)},  {"esf", terms(0.02)}, {"elf", terms(0.03)}, {"erf", terms(er)},
                       {"etf", terms(1.0)}, {"edr", terms(ed)},   {"esr", terms(0.02)}, {"elr", terms(0.03)},
                       {"err", terms(er)},  {"etr", terms(1.0)}};
}

// One grade of the page's configuration over the whole test grid: upper limits (dB) of
// directivity and source match, symmetric limits (dB) of both trackings.
inline QVariantMap grade(double directivity, double sourceMatch, double tracking)
{
    return QVariantMap{{"directivity", rows({{1e9, 5e9, directivity}})},
                       {"source_match", rows({{1e9, 5e9, sourceMatch}})},
                       {"reflection", rows({{1e9, 5e9, -tracking, tracking}})},
                       {"transmission", rows({{1e9, 5e9, -tracking, tracking}})}};
}

// Everything a model object (plain or wrapped) tells the page, in order:
// "update <name> <page object>", "end", "error <message>".
class AcmRecorder : public QObject
{
public:
    template <typename Model>
    explicit AcmRecorder(Model* model)
    {
        connect(model, &Model::signalUpdateModel, this,
                [this](const QString& name, const QString& object) { events << "update " + name + " " + object; });
        connect(model, &Model::signalEndUpdate, this, [this] { events << "end"; });
        connect(model, &Model::signalError, this, [this](const QString& message) { events << "error " + message; });
    }
    QStringList take()
    {
        const QStringList result = events;
        events.clear();
        return result;
    }
    QStringList events;
};

#endif // ACMMODELPAGE_H
