/*
 * Turns a flat list of cells into bands with limits, then looks up the limits for each grid point.
 */
#include "TwoLimitTable.h"

#include <limits>

TwoLimitTable::TwoLimitTable(const QVariantList& rows, const QVector<double>& grid)
{
    // An incomplete last row is dropped: nine cells give two bands.
    for (int base = 0; base + 4 <= rows.size(); base += 4) {
        append(rows.at(base).toDouble(), rows.at(base + 1).toDouble());
        lower.append(rows.at(base + 2).toDouble());
        upper.append(rows.at(base + 3).toDouble());
    }
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    upper_at_point.fill(nan, grid.size());
    lower_at_point.fill(nan, grid.size());
    for (int i = 0; i < grid.size(); ++i) {
        // No early exit, so a later band can overwrite an earlier one.
        for (int b = 0; b < count; ++b) {
            if (isInBand(grid.at(i), b)) {
                upper_at_point[i] = upper.at(b);
                lower_at_point[i] = lower.at(b);
            }
        }
    }
}
