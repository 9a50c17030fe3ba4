// Commands of the simulated analyzer's linear sweep: the automatic ripple correction
// (recorded), IF bandwidth, centre, span and points of the linear sweep, and the formatted data
// of a trace by its number. (Abort and the source power are in SimInstrumentModuleCommands.cpp.)
#include "SimInstrument.h"

#include <algorithm>

namespace {

QByteArray numberText(double value)
{
    return QByteArray::number(value, 'g', 12);
}

} // namespace

void SimInstrument::registerSourceCommands()
{
    SimCommandTable &t = m_commands;
    const int Args = SimCommandTable::TakesArgument;

    t.add("SYSTem:ARIPple[:STATe]", [this](SimCall &c) {
        bool on = false;
        if (c.argumentCount(1, 1) && c.boolean(0, &on))
            m_autoRipple = on;
    }, Args);
    t.add("SYSTem:ARIPple[:STATe]?", [this](SimCall &c) { c.reply(m_autoRipple ? "1" : "0"); });

    t.add("SENSe#:BANDwidth[:RESolution]", [this](SimCall &c) {
        double ifbw = 0;
        if (!checkChannel(c) || !c.argumentCount(1, 1) || !c.number(0, &ifbw))
            return;
        if (ifbw < 1 || ifbw > 1e6) {
            c.fail(-222, "Data out of range");
            return;
        }
        m_ifbw = ifbw;
        sweepSetupChanged();
    }, Args);
    t.add("SENSe#:BANDwidth[:RESolution]?", [this](SimCall &c) {
        if (checkChannel(c))
            c.reply(numberText(m_ifbw));
    });

    // Centre and span move the linear sweep's ends, which stay in the analyzer's range.
    const auto setLinear = [this](SimCall &c, bool centre) {
        double value = 0;
        if (!checkChannel(c) || !c.argumentCount(1, 1) || !c.number(0, &value))
            return;
        const double oldCentre = (m_linearStart + m_linearStop) / 2;
        const double oldSpan = m_linearStop - m_linearStart;
        const double newCentre = centre ? value : oldCentre;
        // A new centre narrows the span to what fits around it, as the analyzer does.
        const double newSpan = centre ? std::min({oldSpan, 2 * (value - m_options.minFrequency),
                                                  2 * (m_options.maxFrequency - value)})
                                      : value;
        if (newSpan < 0 || newCentre - newSpan / 2 < m_options.minFrequency
            || newCentre + newSpan / 2 > m_options.maxFrequency) {
            c.fail(-222, "Data out of range");
            return;
        }
        m_linearStart = newCentre - newSpan / 2;
        m_linearStop = newCentre + newSpan / 2;
        sweepSetupChanged();
    };
    t.add("SENSe#:FREQuency:CENTer", [setLinear](SimCall &c) { setLinear(c, true); }, Args);
    t.add("SENSe#:FREQuency:CENTer?", [this](SimCall &c) {
        if (checkChannel(c))
            c.reply(numberText((m_linearStart + m_linearStop) / 2));
    });
    t.add("SENSe#:FREQuency:SPAN", [setLinear](SimCall &c) { setLinear(c, false); }, Args);
    t.add("SENSe#:FREQuency:SPAN?", [this](SimCall &c) {
        if (checkChannel(c))
            c.reply(numberText(m_linearStop - m_linearStart));
    });

    t.add("SENSe#:SWEep:POINts", [this](SimCall &c) {
        qint64 points = 0;
        if (!checkChannel(c) || !c.argumentCount(1, 1) || !c.integer(0, 2, 100001, &points))
            return;
        m_linearPoints = int(points);
        sweepSetupChanged();
    }, Args);
    t.add("SENSe#:SWEep:POINts?", [this](SimCall &c) {
        if (checkChannel(c))
            c.reply(QByteArray::number(m_linearPoints));
    });

    // The formatted data of trace n, whichever trace is selected.
    t.add("CALCulate#:TRACe#:DATA:FDATa?", [this](SimCall &c) {
        if (!checkChannel(c))
            return;
        const int index = c.suffix(1);
        if (index < 1 || index > m_traces.size()) {
            c.fail(-114, "Header suffix out of range");
            return;
        }
        if (const auto sweep = dataSweep(c))
            c.reply(formatTrace(traceData(*sweep, m_traces.at(index - 1)), m_traces.at(index - 1).format));
    });
}
