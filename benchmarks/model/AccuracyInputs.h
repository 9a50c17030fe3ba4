/*
 * Builds synthetic inputs for an accuracy measurement and pushes them into a model through the
 * calls a page would use. Small helpers make evenly spaced values, flat limits and adjoining
 * bands, and fillAccuracyMeasurement combines them with the complex lists of interleaved(). It
 * initialises the model, registers the plots, holds back recalculation while the data goes in, and
 * then releases it unless the caller wants to do that. newCalibration makes a replacement for one
 * of the calibrations already pushed.
 */
#ifndef ACCURACYINPUTS_H
#define ACCURACYINPUTS_H

// The inputs of the accuracy-measurement benchmarks, as a page pushes them; the numpy peer
// (benchmarks/peers/accuracy_peer.py) builds the same arrays.

#include "BenchLists.h"
#include "VNAModel.h"

#include <QVariantList>

// Each value is computed from its index, not from the one before, so rounding errors don't add up
// along a long list.
inline QVariantList values(int n, double first, double step)
{
    QVariantList list;
    list.reserve(n);
    for (int i = 0; i < n; ++i)
        list.append(first + i * step);
    return list;
}

// A flat limit as two [position, limit] points, one at either end of the range.
inline QVariantList limitPoints(double start, double stop, double limit)
{
    return {QVariant(QVariantList{start, limit}), QVariant(QVariantList{stop, limit})};
}

// [start, stop] rows splitting start .. stop into `count` bands.
inline QVariantList bandRows(double start, double stop, int count)
{
    // The QVariant wrapper keeps a row as one element; appending a bare QVariantList would add its
    // two numbers to the outer list instead. Ten bands over 10 to 8500 give [10, 859] first and
    // [7651, 8500] last, and a band's end is the next one's start.
    QVariantList rows;
    for (int b = 0; b < count; ++b)
        rows.append(QVariant(QVariantList{start + b * (stop - start) / count, start + (b + 1) * (stop - start) / count}));
    return rows;
}

// The whole accuracy measurement of a four-port analyzer (type 4, or type 5 without the
// uncorrected terms): uncorrected terms, both
// calibrations of both port pairs, limits, and reflection and transmission bands with grids
// of 100 levels.
// The compared calibration of the first port pair (set 2), as a new calibration brings it:
// ten arrays, their phase turned by `turn` so that every new calibration differs.
inline QVector<QPair<QString, QVariantList>> newCalibration(int n, double turn)
{
    // The keys run from EDF2 to ETR2. With a turn of 0 the arrays equal those
    // fillAccuracyMeasurement stores for set 2; a different turn keeps the magnitudes and changes
    // the phase.
    QVector<QPair<QString, QVariantList>> arrays;
    for (const char* direction : {"F", "R"}) {
        for (const char* term : {"ED", "ES", "EL", "ER", "ET"}) {
            const double scale = term[1] == 'R' || term[1] == 'T' ? 1.0 : 0.02;
            arrays.append({QLatin1String(term) + QLatin1String(direction) + QLatin1String("2"),
                           interleaved(n, scale * 1.01, 0.1 + turn)});
        }
    }
    return arrays;
}

// Without `update`, the inputs are left pushed and not yet computed.
template <typename Model>
void fillAccuracyMeasurement(Model& model, int n, int bands, int type = VNAModel::AccuracyMeasurement,
                             bool update = true)
{
    // Model can be any class that offers the Init, RegObserver, SetReCalcForced and SetData calls
    // used here. Ten bands register 58 plots: five per band and eight for the whole range.
    model.Init(type);
    for (int b = 0; b < bands; ++b) {
        for (const char* plot : {"reflection_accuracy_linear_%1", "reflection_accuracy_dB_%1",
                                 "reflection_phase_degrees_%1", "S21_transmission_accuracy_%1",
                                 "S21_transmission_phase_%1"})
            model.RegObserver(VNAModel::PLOT, QStringLiteral("plot"), QString::fromLatin1(plot).arg(b));
    }
    for (const char* plot : {"directivity", "source_match", "load_match", "residual_directivity",
                             "residual_source_match", "residual_load_match", "residual_reflection_tracking",
                             "residual_transmission_tracking"})
        model.RegObserver(VNAModel::PLOT, QStringLiteral("plot"), QLatin1String(plot));
    // Held off until all inputs are in, so that the pushes below don't start a computation on a
    // half-filled model.
    model.SetReCalcForced(false);
    const double f0 = 10.0, f1 = 8500.0;
    // The step divides by n - 1 so that the last point falls on f1, which needs n to be at least
    // 2.
    model.SetData(QStringLiteral("frequency"), values(n, f0, (f1 - f0) / (n - 1)));
    model.SetData(QStringLiteral("count_params"), {4});
    model.SetData(QStringLiteral("count_ports"), {4});
    model.SetData(QStringLiteral("fReference"), {true});
    for (const char* key : {"lim_directivity", "lim_source_match", "lim_load_match"})
        model.SetData(QLatin1String(key), limitPoints(f0, f1, -30));
    // The lower-case port suffix keeps these keys, such as EDf1, distinct from the calibration
    // keys below, such as EDF1.
    for (const char* port : {"f1", "r1", "f2", "r2"}) {
        for (const char* term : {"ED", "ES", "EL", "ER"})
            model.SetData(QLatin1String(term) + QLatin1String(port), interleaved(n, term[1] == 'R' ? 1.0 : 0.02));
    }
    for (const char* set : {"1", "2", "3", "4"}) {
        // Sets 2 and 4 are 1% larger in magnitude than sets 1 and 3 at the same phase, so the
        // calibrations being compared are never equal.
        const double k = set[0] == '2' || set[0] == '4' ? 1.01 : 1.0;
        for (const char* direction : {"F", "R"}) {
            for (const char* term : {"ED", "ES", "EL", "ER", "ET"}) {
                const double scale = term[1] == 'R' || term[1] == 'T' ? 1.0 : 0.02;
                model.SetData(QLatin1String(term) + QLatin1String(direction) + QLatin1String(set),
                              interleaved(n, scale * k, 0.1));
            }
        }
    }
    const double limits[] = {-40, -35, -35, 0.1, 0.2};
    const char* names[] = {"directivity", "source_match", "load_match", "reflection_tracking", "transmission_tracking"};
    for (int j = 0; j < 5; ++j)
        model.SetData(QStringLiteral("lim_residual_") + QLatin1String(names[j]), limitPoints(f0, f1, limits[j]));
    model.SetData(QStringLiteral("bands_reflection"), bandRows(f0, f1, bands));
    model.SetData(QStringLiteral("bands_transmission"), bandRows(f0, f1, bands));
    model.SetData(QStringLiteral("reflection_count_bands"), {bands});
    model.SetData(QStringLiteral("transmission_count_bands"), {bands});
    model.SetData(QStringLiteral("calibration_power_bands"), QVariantList{f0, f1, -10.0});
    // Band numbers start at 0 and must match the plot names registered above. The level grids run
    // from 0 to 0.99, from -40 to -0.4 and from -60 to -0.6.
    for (int b = 0; b < bands; ++b) {
        const QString band = QStringLiteral("band_%1_").arg(b);
        model.SetData(band + "k_reflection_Ed", {0.01});
        model.SetData(band + "k_reflection_Es", {0.02});
        model.SetData(band + "k_reflection_Er", {0.01});
        model.SetData(band + "reflection_S11_linear", values(100, 0.0, 0.01));
        model.SetData(band + "reflection_S11_log", values(100, -40.0, 0.4));
        model.SetData(band + "k_transmission_Et", {0.01});
        model.SetData(band + "transmission_S21_log", values(100, -60.0, 0.6));
        model.SetData(band + "transmission_ifbw", {100});
        model.SetData(band + "phase_transmission", {0.5});
        model.SetData(band + "k_transmission_Ex", {-110});
        for (const char* s : {"S21", "S12", "S43", "S34"})
            model.SetData(band + "k_transmission_Ex_" + QLatin1String(s) + "_meas", {-115});
    }
    if (update)
        model.SetReCalcForced(true);
}

#endif // ACCURACYINPUTS_H
