#include "UncertaintyAcm.h"

#include "AcmLimit.h"
#include "BaseAcmPlotData.h"

#include <QDebug>

#include <cmath>

namespace {

struct Plot
{
    const char* name;
    const char* uncertaintyKey;
};

const Plot kPlots[] = {
    {"uncertainty_directivity", "directivity"}, {"uncertainty_directivity_lin", "directivity_lin"},
    {"uncertainty_source", "source"},           {"uncertainty_source_lin", "source_lin"},
    {"uncertainty_reflection", "reflection"},   {"uncertainty_transmission", "transmission"},
};

// The graded plots in the order of the quantities of the grade limits, with their keys in
// the grade maps.
const char* const kGraded[] = {"uncertainty_directivity", "uncertainty_source", "uncertainty_reflection",
                               "uncertainty_transmission"};
const char* const kGradeKeys[] = {"directivity", "source", "reflection", "transmission"};

QVector<double> linear(const QVector<double>& db)
{
    QVector<double> result(db.size());
    for (int i = 0; i < db.size(); ++i)
        result[i] = std::pow(10.0, db[i] / 20.0);
    return result;
}

} // namespace

UncertaintyAcm::UncertaintyAcm(QSharedPointer<BaseAcmData> data)
    : AcmModuleTemplate(std::move(data))
{
    for (const Plot& p : kPlots) {
        BaseAcmPlotData* plotData = addPlot(QLatin1String(p.name));
        plotData->setUncertaintyKey(QLatin1String(p.uncertaintyKey));
        plotData->setResultName(QStringLiteral("result_") + QLatin1String(p.name));
    }
}

void UncertaintyAcm::calculate(int port, const AcmTermMap& data)
{
    auto store = [&](const char* name, const char* term, bool lin) {
        const QMap<int, QVector<double>> directions = data.value(QLatin1String(term));
        BaseAcmPlotData* plotData = plot(QLatin1String(name));
        for (int direction : {0, 1}) {
            const QVector<double> values = directions.value(direction);
            plotData->setData(port + direction, lin ? linear(values) : values);
        }
    };
    store("uncertainty_directivity", "ED", false);
    store("uncertainty_directivity_lin", "ED", true);
    store("uncertainty_source", "ES", false);
    store("uncertainty_source_lin", "ES", true);
    store("uncertainty_reflection", "ER", false);
    store("uncertainty_transmission", "ET", false);
}

QVariantList UncertaintyAcm::checkGrades(const GradeLimits& grades)
{
    QVariantList result;
    if (grades.isEmpty()) {
        qWarning() << "UncertaintyAcm::checkGrades()::bands_count = 0";
        return result;
    }
    const int gradeCount = grades.first().size();
    bool wellFormed = grades.size() >= 4;
    for (int q = 0; wellFormed && q < 4; ++q)
        wellFormed = grades.at(q).size() >= gradeCount;
    if (!wellFormed) {
        qWarning().noquote() << QStringLiteral(
                                    "UncertaintyAcm::checkGrades(): expected four quantities of %1 grades, got %2 rows")
                                    .arg(gradeCount)
                                    .arg(grades.size());
        return result;
    }

    // A grade covers every port's curve of all four quantities. It is judged once each of
    // them holds a value inside the grade's bands; until then a pass would rest on curves
    // never checked, so the grade stays open. A failure found on the data is a verdict of its
    // own and is shown, whatever is still missing.
    QVector<QVector<QPair<double, bool>>> checks;
    QVector<bool> covered(gradeCount, true);
    for (int q = 0; q < 4; ++q) {
        const BaseAcmPlotData* plotData = plot(QLatin1String(kGraded[q]));
        checks.append(plotData->checkLimits(grades.at(q)));
        const bool everyPort = plotData->allPortsHaveData();
        for (int g = 0; g < gradeCount; ++g) {
            const QSharedPointer<AcmLimit>& limit = grades.at(q).at(g);
            if (!everyPort || !limit || !limit->judgesEvery(plotData->curves()))
                covered[g] = false;
        }
    }

    for (int g = 0; g < gradeCount; ++g) {
        QVariantMap grade;
        bool pass = true;
        for (int q = 0; q < 4; ++q) {
            grade.insert(QLatin1String(kGradeKeys[q]), checks.at(q).at(g).first);
            pass = pass && checks.at(q).at(g).second;
        }
        const bool judged = covered.at(g) || !pass;
        grade.insert(QStringLiteral("result"), pass && judged);
        grade.insert(QStringLiteral("judged"), judged);
        result.append(grade);
    }
    return result;
}
