/*
 * Sorts the uncertainty lists of a page into their tables by searching the key for known names.
 * The routes are tried from top to bottom, and the first match converts the list and stores it in
 * the given object.
 */
#include "UncertaintyInputs.h"

#include <QDebug>

namespace {

using Inputs = UncertaintyInputs;
using List = QVariantList;

// A key is routed to the first table whose name it contains: the order decides between
// names contained in one another.
struct Route
{
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing and get the
    // target object as an argument.
    void (*apply)(Inputs& inputs, const List& list, uint index);
};

// Position matters for keys holding two names: "cable_con_rep_r" goes to con_rep_r, which stands
// before cable. Only "short" uses the index, and inserting under an index already present replaces
// that entry.
const Route routes[] = {
    {"cal_kit", [](Inputs& u, const List& l, uint) { u.unc_cal_kit = CalKitUncertainty::fromList(l); }},
    {"attenuator", [](Inputs& u, const List& l, uint) { u.unc_attenuator = AttenuatorUncertainty::fromList(l); }},
    {"freq_counter", [](Inputs& u, const List& l, uint) { u.unc_freq_counter = BandTable::fromList(l); }},
    {"power_meter", [](Inputs& u, const List& l, uint) { u.unc_power_meter = BandTable::fromList(l); }},
    {"short", [](Inputs& u, const List& l, uint index) { u.unc_short.insert(index, BandLimits::fromList(l)); }},
    {"isolation", [](Inputs& u, const List& l, uint) { u.unc_isolation = BandTable::fromList(l); }},
    {"ambient_r", [](Inputs& u, const List& l, uint) { u.unc_ambient_r = BandTable::fromList(l); }},
    {"ambient_t", [](Inputs& u, const List& l, uint) { u.unc_ambient_t = BandTable::fromList(l); }},
    {"sys_rep", [](Inputs& u, const List& l, uint) { u.unc_sys_rep = BandTable::fromList(l); }},
    {"con_rep_r", [](Inputs& u, const List& l, uint) { u.unc_con_rep_r = BandTable::fromList(l); }},
    {"con_rep_t", [](Inputs& u, const List& l, uint) { u.unc_con_rep_t = BandTable::fromList(l); }},
    {"linearity", [](Inputs& u, const List& l, uint) { u.unc_linearity = BandTable::fromList(l); }},
    {"cable", [](Inputs& u, const List& l, uint) { u.unc_cable = BandTable::fromList(l); }},
    {"trace_noise", [](Inputs& u, const List& l, uint) { u.unc_trace_noise = BandTable::fromList(l); }},
};

} // namespace

bool UncertaintyInputs::setUncertaintiesData(const QString& key, const QVariantList& list, uint index)
{
    // Tested before the key, so an empty list cannot clear a table, and an unknown key with an
    // empty list gives no warning.
    if (list.isEmpty())
        return false;
    for (const Route& route : routes) {
        if (key.contains(QLatin1String(route.name), Qt::CaseInsensitive)) {
            route.apply(*this, list, index);
            return true;
        }
    }
    qWarning() << "setUncertaintiesData() key: '" << key << "' not found.";
    return false;
}
