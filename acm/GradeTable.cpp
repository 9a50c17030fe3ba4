/*
 * Joins limits, verdicts and judged flags, which arrive through separate setters, into one map per
 * grade when Get is called. The setters do not check one another; Get verifies that the sizes
 * agree and returns an empty map if they do not. A successful Get resets the updated mark, while a
 * refused one leaves it set.
 */
#include "GradeTable.h"

#include "AcmLimit.h"

#include <QDebug>

namespace {

// The order must match the first index of the limits given to setLimits.
const char* const kQuantityKeys[] = {"directivity", "source", "reflection", "transmission"};

} // namespace

GradeTable::GradeTable() = default;

GradeTable::~GradeTable() = default;

// Does not convert limits already stored, nor mark the table as updated.
void GradeTable::setMainGradeIndex(int index)
{
    mainGradeIndex = index;
    mainGradeIndexSet = true;
}

void GradeTable::setLimits(const QVector<QVector<QSharedPointer<AcmLimit>>>& grades)
{
    limits.clear();
    limits.resize(grades.size());
    for (int q = 0; q < grades.size(); ++q) {
        const QVector<QSharedPointer<AcmLimit>>& row = grades.at(q);
        limits[q].resize(row.size());
        for (int g = 0; g < row.size(); ++g) {
            const QSharedPointer<AcmLimit>& limit = row.at(g);
            // -1 marks a grade without a limit for this quantity and keeps the column positions.
            if (!limit)
                limits[q][g] = -1.0;
            else
                limits[q][g] = mainGradeIndexSet ? limit->bandUpper(mainGradeIndex) : limit->maxUpper();
        }
    }
    updated = true;
}

void GradeTable::setResults(const QVector<bool>& verdicts)
{
    results = verdicts;
    updated = true;
}

void GradeTable::setJudged(const QVector<bool>& judgedGrades)
{
    judged = judgedGrades;
    updated = true;
}

QVariantMap GradeTable::Get()
{
    if (limits.isEmpty() || results.isEmpty()) {
        qWarning() << "GradeTable::Get()::data and result is empty.";
        return QVariantMap();
    }
    const int gradeCount = limits.first().size();
    if (results.size() != gradeCount) {
        qWarning() << "GradeTable::Get()::data and result count is different.";
        return QVariantMap();
    }
    // Four quantity rows of the grade count each; a short table reads nothing past its end.
    bool complete = limits.size() >= 4;
    // Stops at the first short row; longer rows are accepted and their surplus ignored.
    for (int q = 0; complete && q < 4; ++q)
        complete = limits.at(q).size() >= gradeCount;
    if (!complete) {
        qWarning() << "GradeTable::Get()::data and result count is different.";
        return QVariantMap();
    }

    updated = false;
    QVariantMap table;
    for (int g = 0; g < gradeCount; ++g) {
        QVariantMap grade;
        for (int q = 0; q < 4; ++q)
            grade.insert(QLatin1String(kQuantityKeys[q]), limits.at(q).at(g));
        grade.insert(QStringLiteral("result"), results.at(g));
        // The flags are optional: if their count differs from the grade count, the key is left out
        // and the rest still delivered.
        if (judged.size() == gradeCount)
            grade.insert(QStringLiteral("judged"), judged.at(g));
        table.insert(QString::number(g), grade);
    }
    return table;
}
