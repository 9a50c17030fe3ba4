#ifndef VNATABLERESULTV2_H
#define VNATABLERESULTV2_H

#include "VNAViewerV2.h"

#include <QMap>
#include <QStringList>
#include <QVariant>

// State of a result cell. The numbers reach the page and must not change.
// The page names the first state "NAN" (cellStateToString); in C++ that name is the
// library's NaN macro, hence NAN_VALUE here.
enum class TableResultV2CellState : int {
    NAN_VALUE = 0,     // verdict cell: the verdict is intermediate
    VALUE = 1,         // verdict cell: its value is the row's verdict and is judged
    NOTHING = 2,       // verdict cell: the row is left out of the verdict
    NON_REGULATED = 3, // verdict cell: the row is left out of the verdict
    NO_UPDATE = 4,     // verdict cell: the row is left out of the verdict
    EMPTY = 5          // initial state; verdict cell: the verdict is intermediate
};

struct TableResultV2Cell
{
    TableResultV2CellState state = TableResultV2CellState::EMPTY;
    QVariant value;
};

// One row of the table: five cells and the numbers of the point the row refers to.
struct TableResultV2Row
{
    TableResultV2Cell loLim;
    TableResultV2Cell res;
    TableResultV2Cell hiLim;
    TableResultV2Cell mu;
    TableResultV2Cell ver; // with state VALUE its value is "pass" or "fail" (verdictToString)
    int port = 0;
    int num_point = 0;
    double freq = 0.0;
    double ref = 0.0;
    double k = 0.0;
};

QString verdictToString(bool pass);
QString cellStateToString(TableResultV2CellState state);
QVariantMap cellToVariantMap(const TableResultV2Cell& cell);
QVariantMap rowToVariantMap(const TableResultV2Row& row, const QString& id);

// The result table of the accuracy and calibration-module tests, shared by all result
// blocks of one test: typed rows under registered keys and one verdict for the table,
// which gets the suffix "_intermediate" while a judged row has no verdict yet.
class VNATableResultV2 : public VNAViewerV2
{
public:
    QVariantMap Get() override;
    // Does nothing: owners empty the table by storing rows with empty cells.
    void clear() override;
    std::string debugString() override;
    ~VNATableResultV2() override;

    // Every key gets a default row (a stored row is reset); the updated flag stays.
    void registerRows(const QStringList& keys);
    // Stores the row under a registered key and raises the updated flag.
    void Set(const QString& key, const TableResultV2Row& row);

private:
    QMap<QString, TableResultV2Row> rows;
};

#endif // VNATABLERESULTV2_H
