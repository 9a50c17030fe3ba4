/*
 * Holds typed result rows under registered keys and turns them into the nested maps a page reads,
 * with one verdict for the whole table. Keys are registered first, rows are then stored under
 * them, and Get() converts the rows and folds their verdict cells in a single pass. A row map is
 * built from cell maps, and a cell map carries its state both as a number and as text. Storing a
 * row raises the inherited updated flag and Get() lowers it, so reading the table also marks it as
 * read.
 */
#include "VNATableResultV2.h"

#include "VerdictRow.h"

#include <QDebug>

QString verdictToString(bool pass)
{
    return pass ? VerdictRow::kPass : VerdictRow::kFail;
}

QString cellStateToString(TableResultV2CellState state)
{
    switch (state) {
    case TableResultV2CellState::NAN_VALUE:
        return QStringLiteral("NAN");
    case TableResultV2CellState::VALUE:
        return QStringLiteral("VALUE");
    case TableResultV2CellState::NOTHING:
        return QStringLiteral("NOTHING");
    case TableResultV2CellState::NON_REGULATED:
        return QStringLiteral("NON_REGULATED");
    case TableResultV2CellState::NO_UPDATE:
        return QStringLiteral("NO_UPDATE");
    case TableResultV2CellState::EMPTY:
        return QStringLiteral("EMPTY");
    }
    // Reached only by a number outside the enumeration, for example one cast from an int.
    return QStringLiteral("ERROR");
}

QVariantMap cellToVariantMap(const TableResultV2Cell& cell)
{
    return QVariantMap{{QStringLiteral("value"), cell.value},
                       {QStringLiteral("key"), static_cast<int>(cell.state)},
                       {QStringLiteral("key_string"), cellStateToString(cell.state)}};
}

QVariantMap rowToVariantMap(const TableResultV2Row& row, const QString& id)
{
    return QVariantMap{{QStringLiteral("id"), id},
                       {VerdictRow::kPort, row.port},
                       {QStringLiteral("num_point"), row.num_point},
                       {VerdictRow::kFreq, row.freq},
                       {VerdictRow::kRef, row.ref},
                       {VerdictRow::kK, row.k},
                       {QStringLiteral("loLim"), cellToVariantMap(row.loLim)},
                       {VerdictRow::kRes, cellToVariantMap(row.res)},
                       {QStringLiteral("hiLim"), cellToVariantMap(row.hiLim)},
                       {QStringLiteral("mu"), cellToVariantMap(row.mu)},
                       {VerdictRow::kVer, cellToVariantMap(row.ver)}};
}

VNATableResultV2::~VNATableResultV2() = default;

void VNATableResultV2::registerRows(const QStringList& keys)
{
    for (const QString& key : keys)
        rows.insert(key, TableResultV2Row());
}

void VNATableResultV2::Set(const QString& key, const TableResultV2Row& row)
{
    // find() is used because operator[] would insert a row for an unknown key; this way only
    // registerRows() decides which keys exist.
    const auto it = rows.find(key);
    if (it == rows.end()) {
        qWarning().noquote() << QStringLiteral("VNATableResultV2: Set(): String '%1' not registration!").arg(key);
        return;
    }
    it.value() = row;
    updated = true;
}

void VNATableResultV2::clear()
{
}

std::string VNATableResultV2::debugString()
{
    return std::string();
}

QVariantMap VNATableResultV2::Get()
{
    updated = false;
    QVariantMap result;
    result.insert(QStringLiteral("info"), descriptions.toStringList());

    const QString pass = verdictToString(true);
    const QString fail = verdictToString(false);
    QString verdict = pass;
    bool valueSeen = false;
    bool intermediate = false;
    QVariantMap rowMaps;
    // Rows are judged in key order; a "fail" is never replaced, and a verdict text
    // other than "pass" or "fail" ends the judging.
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        rowMaps.insert(it.key(), rowToVariantMap(it.value(), it.key()));
        if (verdict != pass && verdict != fail)
            continue;
        const TableResultV2Cell& cell = it.value().ver;
        switch (cell.state) {
        case TableResultV2CellState::NAN_VALUE:
        case TableResultV2CellState::EMPTY:
            intermediate = true;
            break;
        case TableResultV2CellState::VALUE:
            // The first VALUE row passes this test because the verdict starts as "pass". Verdicts
            // "pass", "fail", "pass" give "fail": the third is not read any more.
            if (verdict == pass) {
                verdict = cell.value.toString();
                valueSeen = true;
            }
            break;
        default:
            break;
        }
    }
    // The suffix goes on before the check for a judged value. One "pass" row and one EMPTY row
    // give "pass_intermediate"; with EMPTY rows alone the text is cleared again and the verdict is
    // "".
    if (intermediate)
        verdict += QStringLiteral("_intermediate");
    if (!valueSeen)
        verdict.clear();
    result.insert(QStringLiteral("verdict"), verdict);
    result.insert(QStringLiteral("data"), rowMaps);
    return result;
}
