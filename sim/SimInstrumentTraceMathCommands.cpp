// Trace math of the simulated analyzer: the selected trace's corrected data memorised, and
// shown divided by that memory (the ratio of two sweeps shows the trace noise alone).
#include "SimInstrument.h"

QVector<SimComplex> SimInstrument::traceData(const Sweep &sweep, const Trace &trace) const
{
    QVector<SimComplex> data = trace.reference ? referenceData(sweep, trace.receiver, trace.source)
                                               : correctedData(sweep, trace);
    // A memory of another sweep set-up divides nothing: it belongs to other frequencies.
    if (!trace.divide || trace.memory.size() != data.size())
        return data;
    for (int k = 0; k < data.size(); ++k) {
        const SimComplex m = trace.memory.at(k);
        data[k] = std::abs(m) > 0 ? data.at(k) / m : SimComplex(0, 0);
    }
    return data;
}

void SimInstrument::registerTraceMathCommands()
{
    SimCommandTable &t = m_commands;
    const int Args = SimCommandTable::TakesArgument;

    t.add("CALCulate#:SELected:MATH:FUNCtion", [this](SimCall &c) {
        int function = 0;
        if (checkChannel(c) && c.argumentCount(1, 1) && c.choice(0, {"OFF", "NORMal", "DIVide"}, &function))
            selectedTrace().divide = function == 2;
    }, Args);
    t.add("CALCulate#:SELected:MATH:FUNCtion?", [this](SimCall &c) {
        if (checkChannel(c))
            c.reply(selectedTrace().divide ? "DIV" : "NORM");
    });
    t.add("CALCulate#:SELected:MATH:MEMorize", [this](SimCall &c) {
        if (!checkChannel(c))
            return;
        if (const auto sweep = dataSweep(c)) {
            Trace plain = selectedTrace();
            plain.divide = false;
            selectedTrace().memory = traceData(*sweep, plain);
        }
    });
    // The trace of the window by its number.
    auto windowTrace = [this](SimCall &c) -> Trace * {
        if (c.suffix(1) > m_traces.size()) {
            c.fail(-114, "Header suffix out of range");
            return nullptr;
        }
        return &m_traces[c.suffix(1) - 1];
    };
    t.add("DISPlay:WINDow#:TRACe#:MEMory[:STATe]", [windowTrace](SimCall &c) {
        bool on = false;
        if (c.argumentCount(1, 1) && c.boolean(0, &on)) {
            if (Trace *trace = windowTrace(c))
                trace->memoryShown = on;
        }
    }, Args);
    t.add("DISPlay:WINDow#:TRACe#:MEMory[:STATe]?", [windowTrace](SimCall &c) {
        if (Trace *trace = windowTrace(c))
            c.reply(trace->memoryShown ? "1" : "0");
    });
}
