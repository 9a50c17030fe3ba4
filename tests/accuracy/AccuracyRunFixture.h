#ifndef ACCURACYRUNFIXTURE_H
#define ACCURACYRUNFIXTURE_H

// The two-port accuracy run of accuracy_run_numpy.json ("accuracy_run") as its page drives
// it, one operator step at a time, on an analyzer without errors: set-up, calibrations, thru,
// receivers, then two attenuators and a short against their reference files. The same steps
// serve the plain test and its live wrapper (a page on its thread), whichever calls them.

#include "../results/BlockFixtures.h"
#include "GoldenData.h"
#include "VNAMath.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariantList>

#include <cmath>
#include <complex>

namespace AccuracyRun {

enum Step { SetUp, Calibrations, Thru, Receivers, Attenuators, Shorts, StepCount };

inline QJsonObject golden()
{
    return ::golden(QStringLiteral("accuracy_run_numpy.json")).value("accuracy_run").toObject();
}

// The complex reflection of a magnitude in dB and a phase in degrees, as a flat list.
inline QVariantList smithOf(const QVector<double>& mgDb, const QVector<double>& phDeg)
{
    QVector<std::complex<double>> s;
    for (int i = 0; i < mgDb.size(); ++i)
        s.append(std::polar(std::pow(10.0, mgDb[i] / 20.0), phDeg[i] * 3.141592653589793 / 180.0));
    return VNAMath::ComplexVectorToVariantList(s);
}

// Runs `step` of the run `g` on `test` (AccuracyTest or its wrapper), set up for an analyzer
// of `ports` ports (2 or 4); the steps after the set-up measure ports 0 and 1.
template <typename Test>
void runStep(Test& test, const QJsonObject& g, Step step, int ports = 2)
{
    const int n = g.value("grid").toArray().size();
    const QVariantList zero = VNAMath::ComplexVectorToVariantList(QVector<std::complex<double>>(n, 0.0));
    const QVariantList one = VNAMath::ComplexVectorToVariantList(QVector<std::complex<double>>(n, 1.0));
    switch (step) {
    case SetUp: {
        test.setFrequency(jsonList(g.value("grid")));
        test.setReflectionLowLimit(g.value("low_limit").toDouble());
        test.setResidualParameters(BlockFixtures::flatRows(g.value("residual")));
        const QJsonObject kit = g.value("kit").toObject();
        test.setBaseCalibrationKit(BlockFixtures::flatRows(kit.value("ED")), BlockFixtures::flatRows(kit.value("ES")),
                                   BlockFixtures::flatRows(kit.value("EL")), BlockFixtures::flatRows(kit.value("ER")),
                                   BlockFixtures::flatRows(kit.value("ET")));
        test.setUncertaintiesData("attenuator", BlockFixtures::flatRows(g.value("attenuator_unc")));
        test.setUncertaintiesData("short", BlockFixtures::flatRows(g.value("short_unc")), 0);
        test.init(ports, ports, false, 2, 0, true, true, 1, 0);
        test.regObserver("table_result", "table_result",
                         { { "string_res", QVariant(g.value("rows").toObject().keys()) } });
        const QVariantList bands = BlockFixtures::flatRows(g.value("bands"));
        const QVariantList settings = BlockFixtures::flatRows(g.value("settings"));
        for (int a = 0; a < 2; ++a)
            test.setLimit("transmission", a, bands, settings);
        test.setLimit("low_reflection", 0, bands, settings);
        test.setLimit("high_reflection", 0, bands, QVariantList());
        test.clear();
        break;
    }
    case Calibrations:
        for (int port = 0; port < 2; ++port) {
            test.setCalibration(port, 0, zero, zero, one);
            test.setCalibration(port, 1, zero, zero, one);
        }
        break;
    case Thru:
        test.setThru(0, zero, one, one);
        test.setThru(1, zero, one, one);
        break;
    case Receivers:
        test.setReceiver(0, one, zero);
        test.setReceiver(1, one, zero);
        break;
    case Attenuators: {
        const QJsonObject file = g.value("file").toObject();
        const auto fileList = [&file](const char* name) { return jsonList(file.value(QLatin1String(name))); };
        test.setLoadAttenuator(fileList("frequency"), fileList("s11mg"), fileList("s11ph"), fileList("s21mg"),
                               fileList("s21ph"), fileList("s12mg"), fileList("s12ph"), fileList("s22mg"),
                               fileList("s22ph"));
        const QJsonArray attenuators = g.value("attenuators").toArray();
        for (int a = 0; a < 2; ++a) {
            for (int port = 0; port < 2; ++port) {
                const QJsonObject m = attenuators.at(a).toObject().value(QString::number(port)).toObject();
                test.setAttenuator(port, a, jsonList(m.value("r_mg")), jsonList(m.value("r_ph")),
                                   jsonList(m.value("t_mg")), jsonList(m.value("t_ph")));
            }
        }
        break;
    }
    case Shorts: {
        const QJsonObject shortFile = g.value("short_file").toObject();
        test.setLoadShort(0, jsonList(shortFile.value("frequency")), jsonList(shortFile.value("mg")),
                          jsonList(shortFile.value("ph")));
        for (int port = 0; port < 2; ++port) {
            const QJsonObject m = g.value("shorts").toObject().value(QString::number(port)).toObject();
            const QVariantList smith = smithOf(json(m.value("mg")), json(m.value("ph")));
            test.setShort(port, 0, smith, smith, jsonList(m.value("mg")), jsonList(m.value("ph")));
        }
        break;
    }
    case StepCount:
        break;
    }
}

} // namespace AccuracyRun

#endif // ACCURACYRUNFIXTURE_H
