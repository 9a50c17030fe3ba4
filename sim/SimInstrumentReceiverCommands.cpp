// Commands of the receivers beyond the S-parameter sweep: the output switch, reference
// receivers with their source port and the one-path two-port collection.
#include "SimInstrument.h"

#include "SimRandom.h"


namespace {
constexpr double NoiseFloorDbmPerHz = -130;
constexpr double TraceNoiseAt1kHz = 1e-4;
} // namespace

// The wave a reference receiver sees: the source's level (dBm, as the amplitude
// sqrt(mW)) when its port is the source and the output is on; on another port what that
// port's switch sends back of the wave arriving from the device (the port's raw reading times
// its switch term), so that switch ratios correct the raw thru; otherwise only the noise.
QVector<SimComplex> SimInstrument::referenceData(const Sweep &sweep, int port, int source) const
{
    const int n = sweep.frequencies.size();
    QVector<SimComplex> data(n);
    const quint64 noiseKey = SimRandom::key({sweep.seed, 0x52ULL, quint64(port), quint64(source)});
    const bool driven = sweep.outputOn && port == source;
    const bool reflected = sweep.outputOn && port != source;
    QVector<SimComplex> arriving;
    SimErrorModel::Curve switchTerm;
    if (reflected) {
        arriving = rawData(sweep, port, source);
        switchTerm = m_model.switchCurve(port, source, sweep.systemCorrection);
    }
    for (int k = 0; k < n; ++k) {
        const double ifbw = sweep.ifbw.at(k);
        const double floor = std::pow(10.0, (NoiseFloorDbmPerHz + 10 * std::log10(ifbw)) / 20);
        const quint64 pointKey = SimRandom::key({noiseKey, quint64(k)});
        SimComplex value;
        if (driven) {
            const double traceNoise = TraceNoiseAt1kHz * std::sqrt(ifbw / 1e3);
            value = std::pow(10.0, sweep.power.at(k) / 20) * (1.0 + traceNoise * SimRandom::gaussian(pointKey));
        } else if (reflected) {
            value = std::pow(10.0, sweep.power.at(k) / 20) * switchTerm.at(sweep.frequencies.at(k)) * arriving.at(k);
        }
        data[k] = value + floor * SimRandom::gaussian(pointKey ^ 0x5a5a5a5a5a5aULL);
    }
    return data;
}

void SimInstrument::registerReceiverCommands()
{
    SimCommandTable &t = m_commands;
    const int Args = SimCommandTable::TakesArgument;
    auto onOff = [](bool value) { return QByteArray(value ? "1" : "0"); };

    t.add("OUTPut[:STATe]", [this](SimCall &c) {
        bool on = false;
        if (c.argumentCount(1, 1) && c.boolean(0, &on)) {
            m_outputOn = on;
            sweepSetupChanged();
        }
    }, Args);
    t.add("OUTPut[:STATe]?", [this, onOff](SimCall &c) { c.reply(onOff(m_outputOn)); });

    // The source port of a trace (of a reference receiver: which port drives it).
    t.add("CALCulate#:PARameter#:SPORt", [this](SimCall &c) {
        qint64 port = 0;
        if (!checkChannel(c) || !c.argumentCount(1, 1) || !c.integer(0, 1, m_options.portCount, &port))
            return;
        if (c.suffix(1) < 1 || c.suffix(1) > m_traces.size()) {
            c.fail(-114, "Header suffix out of range");
            return;
        }
        m_traces[c.suffix(1) - 1].source = int(port);
    }, Args);

    // The one-path two-port collection: source port a, receiver port b.
    t.add("SENSe#:CORRection:COLLect:METHod:ERES", [this](SimCall &c) {
        QVector<int> ports;
        if (checkChannel(c) && c.argumentCount(2, 2) && parsePorts(c, 0, 2, &ports))
            startCollection(CalibrationType::OnePath, ports);
    }, Args);
}
