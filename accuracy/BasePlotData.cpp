/*
 * Holds the state shared by plot data and decides whether there is enough of it to evaluate. The
 * constructors copy the test information and then fix the traces shown, as given or one per port;
 * resizeData() then looks only at those traces.
 */
#include "BasePlotData.h"

#include "VNAViewer.h"

namespace {

QVector<int> allPorts(int count_ports)
{
    QVector<int> traces;
    for (int i = 0; i < count_ports; ++i)
        traces.append(i);
    return traces;
}

} // namespace

BasePlotData::BasePlotData()
    : traces(allPorts(count_ports))
{
}

BasePlotData::BasePlotData(const QVector<int>& traces_)
    : traces(traces_)
{
}

BasePlotData::BasePlotData(const QVector<int>& traces_, const BaseInfo& info)
    : BaseInfo(info)
    , traces(traces_)
{
}

BasePlotData::BasePlotData(const QVector<int>& traces_, const QString& name_, const BaseInfo& info)
    : BaseInfo(info)
    , traces(traces_)
    , name(name_)
{
}

BasePlotData::BasePlotData(const BaseInfo& info)
    : BaseInfo(info)
    , traces(allPorts(info.count_ports))
{
}

BasePlotData::~BasePlotData() = default;

// Drops nothing at this level; values stay in data unless a derived class overrides this.
void BasePlotData::clear()
{
}

void BasePlotData::setName(const QString& name_)
{
    name = name_;
}

void BasePlotData::setPlot(const QSharedPointer<VNAViewer>& plot_)
{
    plot = plot_;
}

bool BasePlotData::resizeData()
{
    if (count_ports > 0 && data.size() != count_ports) {
        for (int port = 0; port < count_ports; ++port) {
            if (!data.contains(port))
                data.insert(port, QVector<double>());
        }
    }
    for (int trace : traces) {
        // A trace beyond the ports cannot block the answer: with two ports, traces 0 and 3 need
        // values for 0 only.
        if (trace >= count_ports)
            continue;
        // operator[] enters a trace that has no entry yet (a negative trace number).
        if (data[trace].isEmpty())
            return false;
    }
    return true;
}
