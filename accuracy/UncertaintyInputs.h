#ifndef UNCERTAINTYINPUTS_H
#define UNCERTAINTYINPUTS_H

#include "AttenuatorUncertainty.h"
#include "BandLimits.h"
#include "BandTable.h"
#include "CalKitUncertainty.h"

#include <QMap>

// The uncertainty contributions of the measurement set-up that a test page sends, per band:
// the tables its uncertainty budgets read.
class UncertaintyInputs
{
public:
    // Routes one page list by its key: the first of the names "cal_kit", "attenuator",
    // "freq_counter", "power_meter", "short", "isolation", "ambient_r", "ambient_t",
    // "sys_rep", "con_rep_r", "con_rep_t", "linearity", "cable", "trace_noise" that the key
    // contains (ignoring case) picks the table, which the list replaces whole ("short":
    // only the entry of `index`). An empty list changes nothing; a key that names no
    // table is logged as a warning and changes nothing. True when a table was replaced.
    bool setUncertaintiesData(const QString& key, const QVariantList& list, uint index = 0);

    CalKitUncertainty unc_cal_kit;
    AttenuatorUncertainty unc_attenuator;
    BandTable unc_freq_counter;
    BandTable unc_power_meter;
    QMap<uint, BandLimits> unc_short;
    BandTable unc_isolation;
    BandTable unc_ambient_r;
    BandTable unc_ambient_t;
    BandTable unc_sys_rep;
    BandTable unc_con_rep_r;
    BandTable unc_con_rep_t;
    BandTable unc_linearity;
    BandTable unc_cable;
    BandTable unc_trace_noise;
};

#endif // UNCERTAINTYINPUTS_H
