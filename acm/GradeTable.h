#ifndef GRADETABLE_H
#define GRADETABLE_H

#include "VNAViewerV2.h"

#include <QSharedPointer>
#include <QVector>

class AcmLimit;

// The accuracy grades of the calibration-module test as the page shows them: per grade the
// limit of directivity, source match, reflection and transmission tracking and whether the
// module met the grade.
//
// Get gives {"0": {"directivity", "source", "reflection", "transmission", "result"}, ...}
// (keys ordered as text) and, once verdicts on data are known, "judged" per grade.
class GradeTable : public VNAViewerV2
{
public:
    GradeTable();
    ~GradeTable() override;

    QVariantMap Get() override;

    // The band whose upper limits the table shows from the next setLimits on; until it is
    // chosen, each cell shows the greatest upper limit of its grade.
    void setMainGradeIndex(int index);
    // Takes the limit value of every quantity and grade ([quantity][grade]).
    void setLimits(const QVector<QVector<QSharedPointer<AcmLimit>>>& grades);
    void setResults(const QVector<bool>& verdicts);
    // Whether each grade's verdict rests on data; a grade without data shows as not judged.
    void setJudged(const QVector<bool>& judgedGrades);

private:
    int mainGradeIndex = 0;
    bool mainGradeIndexSet = false;
    QVector<QVector<double>> limits;
    QVector<bool> results;
    QVector<bool> judged;
};

#endif // GRADETABLE_H
