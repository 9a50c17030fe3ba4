#ifndef RESULTROWS_H
#define RESULTROWS_H

// Reading the rows that plot data write into a test's result table.

#include "BaseInfo.h"
#include "Bands.h"
#include "VNATableResultV2.h"

#include <QMetaType>
#include <QPair>
#include <QStringList>
#include <QVariantMap>

#include <cmath>
#include <initializer_list>

Q_DECLARE_METATYPE(Bands)

// Test information over `grid` whose table holds rows prefix_0 to prefix_<rows - 1>.
inline BaseInfo resultRecord(const QVector<double>& grid, int ports, const QString& prefix, int rows)
{
    BaseInfo info;
    info.vector_frequency = grid;
    info.count_points = grid.size();
    info.count_ports = ports;
    info.table_result = QSharedPointer<VNATableResultV2>::create();
    QStringList keys;
    for (int b = 0; b < rows; ++b)
        keys << QStringLiteral("%1_%2").arg(prefix).arg(b);
    info.table_result->registerRows(keys);
    return info;
}

// The same with rows 0 to <rows - 1> of every prefix: the table of a block of several terms.
inline BaseInfo resultRecord(const QVector<double>& grid, int ports, const QStringList& prefixes, int rows)
{
    BaseInfo info = resultRecord(grid, ports, prefixes.value(0), rows);
    QStringList keys;
    for (const QString& prefix : prefixes.mid(1)) {
        for (int b = 0; b < rows; ++b)
            keys << QStringLiteral("%1_%2").arg(prefix).arg(b);
    }
    info.table_result->registerRows(keys);
    return info;
}

inline Bands bandList(std::initializer_list<QPair<double, double>> pairs)
{
    Bands bands;
    for (const auto& p : pairs)
        bands.append(p.first, p.second);
    return bands;
}

inline QVariantMap resultRow(const BaseInfo& info, const QString& prefix, int band)
{
    return info.table_result->Get().value("data").toMap().value(QStringLiteral("%1_%2").arg(prefix).arg(band)).toMap();
}

// Cell states of loLim, res, hiLim, mu, ver, e.g. "4 1 4 4 1".
inline QString states(const QVariantMap& r)
{
    QStringList s;
    for (const char* cell : {"loLim", "res", "hiLim", "mu", "ver"})
        s << QString::number(r.value(cell).toMap().value("key").toInt());
    return s.join(' ');
}

inline QVariant cell(const QVariantMap& r, const char* name)
{
    return r.value(name).toMap().value("value");
}

inline int cellState(const QVariantMap& r, const char* name)
{
    return r.value(name).toMap().value("key").toInt();
}

inline QString verdictOf(const QVariantMap& r)
{
    return cell(r, "ver").toString();
}

inline bool near(double a, double b)
{
    return std::abs(a - b) < 1e-9;
}

// "trace:point" of a judged row ("trace:frequency" with byFrequency), "none" of a row
// without a result.
inline QString worst(const QVariantMap& r, bool byFrequency = false)
{
    if (cellState(r, "res") != int(TableResultV2CellState::VALUE))
        return QStringLiteral("none");
    const QString where = byFrequency ? QString::number(r.value("freq").toDouble()) : r.value("num_point").toString();
    return QStringLiteral("%1:%2").arg(r.value("port").toInt()).arg(where);
}

#endif // RESULTROWS_H
