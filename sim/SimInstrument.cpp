#include "SimInstrument.h"

#include "SimFormat.h"
#include "SimNetwork.h"
#include "SimRandom.h"

#include <algorithm>

namespace {
constexpr int MaxErrors = 20;
constexpr double DefaultKitResidualDb = -46;
constexpr double NoiseFloorDbmPerHz = -130;   // receiver noise density
constexpr double TraceNoiseAt1kHz = 1e-4;     // relative trace noise at 1 kHz IF bandwidth
// Test receivers compress as the square of the power they read grows: their power gain is
// 1 / sqrt(1 + (P / Psat)^2). A receiver reading +4 dBm is compressed by about 0.03 dB, one
// reading 0 dBm by about 0.005 dB, one reading -10 dBm by less than 0.0001 dB.
constexpr double ReceiverSaturationDbm = 13;
constexpr double Rad2Deg = 57.29577951308232;

} // namespace

SimInstrument::SimInstrument(const SimOptions &options, QObject *parent)
    : QObject(parent), m_options(options), m_model(options.seed, options.maxFrequency)
{
    m_clock.start();
    m_autoComplete.setSingleShot(true);
    m_autoCompleteMs = options.calibrationAutoCompleteMs;
    connect(&m_autoComplete, &QTimer::timeout, this, [this]() {
        QByteArray error;
        completeCalibration(m_pendingType, m_pendingPorts, &error);
    });
    registerCommands();
    registerMarkerCommands();
    registerControlCommands();
    registerReceiverCommands();
    registerOnePathCommands();
    preset();
}

SimInstrument::~SimInstrument() = default;

SimInstrument::Outcome SimInstrument::execute(const QByteArray &line)
{
    Outcome outcome;
    m_commands.execute(line, [&](SimCall &call, const SimCommandTable::Entry *entry) {
        if (!entry)
            outcome.unknown = true;
        else if (call.failed())
            outcome.failed = true;
        if (entry && (entry->flags & SimCommandTable::Control))
            outcome.control = true;
        if (call.failed())
            pushError(call.errorCode, call.errorMessage);
        if (call.isQuery) {
            Reply reply;
            if (!call.failed()) {
                reply.text = call.replyText;
                reply.readyAtMs = call.replyReadyAtMs;
            }
            outcome.replies.append(reply);
        }
    });
    return outcome;
}

void SimInstrument::pushError(int code, const QByteArray &message)
{
    if (m_errors.size() >= MaxErrors) {
        m_errors.last() = qMakePair(-350, QByteArray("Queue overflow"));
        return;
    }
    m_errors.enqueue(qMakePair(code, message));
}

bool SimInstrument::applyDutOptions(const QStringList &ports, const QStringList &pairs, QString *error)
{
    for (int kind = 0; kind < 2; ++kind) {
        for (const QString &spec : kind == 0 ? ports : pairs) {
            SimCall call;
            call.argument = spec.toLatin1().trimmed();
            const bool ok = kind == 0 ? m_dut.setPort(call, m_options.portCount) : m_dut.setPair(call, m_options.portCount);
            if (!ok) {
                *error = QStringLiteral("Bad device under test \"%1\": %2").arg(spec, QString::fromLatin1(call.errorMessage));
                return false;
            }
        }
    }
    return true;
}

void SimInstrument::clearFaults()
{
    m_faultOpcZero = false;
    m_faultZeroTerms = false;
    m_faultShortList = false;
    m_faultRefuseSave = false;
}

// ---- channel state ----------------------------------------------------------------------

void SimInstrument::preset()
{
    m_sweepType = SweepType::Linear;
    m_linearStart = m_options.minFrequency;
    m_linearStop = m_options.maxFrequency;
    m_linearPoints = 201;
    m_ifbw = 10e3;
    m_power = 0;
    m_segmentText.clear();
    m_segments.clear();
    m_traces = {Trace()};
    m_selectedTrace = 1;
    m_split = 1;
    m_continuous = true;
    m_busTrigger = false;
    m_systemCorrection = true;
    m_autoRipple = true;
    m_outputOn = true;
    m_coefficientMethodPorts.clear();
    m_write = CoefficientWrite();
    m_calibration = Calibration();
    m_correctionOn = false;
    m_collectionPending = false;
    m_pendingType = CalibrationType::None;
    m_pendingPorts.clear();
    m_autoComplete.stop();
    sweepSetupChanged();
}

QVector<SimInstrument::Segment> SimInstrument::activeSegments() const
{
    if (m_sweepType == SweepType::Segment && !m_segments.isEmpty())
        return m_segments;
    Segment linear;
    linear.start = m_linearStart;
    linear.stop = m_linearStop;
    linear.points = m_linearPoints;
    return {linear};
}

QVector<double> SimInstrument::frequencyList() const
{
    const QVector<Segment> segments = activeSegments();
    int total = 0;
    for (const Segment &s : segments)
        total += s.points;
    QVector<double> list;
    list.reserve(total);
    for (const Segment &s : segments) {
        // Weighting the ends and dividing last rounds once: whole-hertz points stay whole
        // and the last point is the stop frequency exactly.
        const int last = s.points - 1;
        for (int k = 0; k <= last; ++k)
            list.append(last == 0 ? s.start : (s.start * (last - k) + s.stop * k) / last);
    }
    return list;
}

void SimInstrument::sweepSetupChanged()
{
    // Held data belong to the old frequency list: a real analyzer would have to sweep again.
    m_heldSweep.reset();
    m_sweepEndsAtMs = 0;
}

double SimInstrument::channelIfbw(const Segment &segment) const
{
    return std::isnan(segment.ifbw) ? m_ifbw : segment.ifbw;
}

double SimInstrument::channelPower(const Segment &segment) const
{
    return std::isnan(segment.power) ? m_power : segment.power;
}

// ---- sweeps and data --------------------------------------------------------------------

QSharedPointer<const SimInstrument::Sweep> SimInstrument::newSweep()
{
    QSharedPointer<Sweep> sweep(new Sweep);
    sweep->seed = SimRandom::key({m_options.seed, 0x7377656570ULL, ++m_sweepCount});
    sweep->frequencies = frequencyList();
    sweep->ifbw.reserve(sweep->frequencies.size());
    sweep->power.reserve(sweep->frequencies.size());
    for (const Segment &s : activeSegments()) {
        for (int k = 0; k < s.points; ++k) {
            sweep->ifbw.append(channelIfbw(s));
            sweep->power.append(channelPower(s));
        }
    }
    sweep->systemCorrection = m_systemCorrection;
    sweep->outputOn = m_outputOn;
    sweep->dut = m_dut;
    return sweep;
}

// Leaving the free-running sweep keeps the sweep that was running, as an analyzer on hold
// keeps showing its last trace.
void SimInstrument::setTrigger(bool continuous, bool bus)
{
    const bool wasFreeRunning = isFreeRunning();
    m_continuous = continuous;
    m_busTrigger = bus;
    if (wasFreeRunning && !isFreeRunning())
        m_heldSweep = newSweep();
}

// The sweep a data query reads: a fresh one while sweeping continuously on the internal
// trigger, otherwise the last one. None (the sweep set-up changed while on hold and nothing
// triggered since): a "no data" error.
QSharedPointer<const SimInstrument::Sweep> SimInstrument::dataSweep(SimCall &call)
{
    if (isFreeRunning())
        return newSweep();
    if (!m_heldSweep)
        call.fail(-230, "Data corrupt or stale");
    return m_heldSweep;
}

qint64 SimInstrument::sweepDurationMs(const Sweep &sweep) const
{
    double seconds = 0;
    for (double ifbw : sweep.ifbw)
        seconds += 1.0 / ifbw;
    return std::min<qint64>(qint64(std::ceil(seconds * 1000 - 1e-6)), m_options.sweepTimeCapMs);
}

// The hardware's terms of one path, drawn once per sweep and evaluated per point.
struct SimInstrument::PathCurves {
    SimErrorModel::Curve ed, es, er, el, et, ex;
    bool transmission = false;

    SimPathTerms at(double f) const
    {
        SimPathTerms t;
        t.ed = ed.at(f);
        t.es = es.at(f);
        t.er = er.at(f);
        if (transmission) {
            t.el = el.at(f);
            t.et = et.at(f);
            t.ex = ex.at(f);
        }
        return t;
    }
};

SimInstrument::PathCurves SimInstrument::hardwarePath(int receiver, int source, bool systemCorrection) const
{
    PathCurves c;
    c.ed = m_model.curve(SimTerm::ED, source, source, systemCorrection);
    c.es = m_model.curve(SimTerm::ES, source, source, systemCorrection);
    c.er = m_model.curve(SimTerm::ER, source, source, systemCorrection);
    c.transmission = receiver != source;
    if (c.transmission) {
        c.el = m_model.curve(SimTerm::EL, receiver, source, systemCorrection);
        c.et = m_model.curve(SimTerm::ET, receiver, source, systemCorrection);
        c.ex = m_model.curve(SimTerm::EX, receiver, source, systemCorrection);
    }
    return c;
}

QVector<SimComplex> SimInstrument::rawData(const Sweep &sweep, int receiver, int source) const
{
    const quint32 key = (quint32(receiver) << 8) | quint32(source);
    const auto it = sweep.raw.constFind(key);
    if (it != sweep.raw.constEnd())
        return *it;

    const int n = sweep.frequencies.size();
    QVector<SimComplex> data(n);
    const quint64 noiseKey = SimRandom::key({sweep.seed, quint64(receiver), quint64(source)});
    // A port joined to another by a device reflects what that device and the far port's
    // load match give back; the path's load match is then the partner's.
    int partner = 0;
    sweep.dut.network(receiver, source, n > 0 ? sweep.frequencies.first() : 0, &partner);
    const PathCurves path = hardwarePath(receiver != source ? receiver : partner != 0 ? partner : source, source,
                                         sweep.systemCorrection);
    double ifbw = 0, power = 0, traceNoise = 0, floor = 0;
    for (int k = 0; k < n; ++k) {
        const double f = sweep.frequencies.at(k);
        const SimSMatrix s = sweep.dut.network(receiver, source, f);
        const SimPathTerms terms = path.at(f);
        SimComplex value;
        if (receiver != source)
            SimNetwork::measureForward(s, terms, nullptr, &value);
        else if (partner != 0)
            SimNetwork::measureForward(s, terms, &value, nullptr);
        else
            value = SimNetwork::measureReflection(terms, s.s11);
        // Trace noise rides on the signal; the noise floor is fixed in dBm and grows with
        // the IF bandwidth, so it sits lower relative to a stronger source.
        if (k == 0 || sweep.ifbw.at(k) != ifbw || sweep.power.at(k) != power) {
            ifbw = sweep.ifbw.at(k);
            power = sweep.power.at(k);
            traceNoise = TraceNoiseAt1kHz * std::sqrt(ifbw / 1e3);
            floor = std::pow(10.0, (NoiseFloorDbmPerHz + 10 * std::log10(ifbw) - power) / 20);
        }
        // The receiver compresses what reaches it at a high source power.
        const double saturation = std::pow(10.0, power / 10) * std::norm(value) / std::pow(10.0, ReceiverSaturationDbm / 10);
        value /= std::sqrt(std::sqrt(1.0 + saturation * saturation));
        const quint64 pointKey = SimRandom::key({noiseKey, quint64(k)});
        value = value * (1.0 + traceNoise * SimRandom::gaussian(pointKey))
                + floor * SimRandom::gaussian(pointKey ^ 0xa5a5a5a5a5a5ULL);
        data[k] = value;
    }
    sweep.raw.insert(key, data);
    return data;
}

SimPathTerms SimInstrument::calibrationPath(int receiver, int source, int point) const
{
    auto term = [&](SimTerm t, int r, int s) {
        const auto it = m_calibration.terms.constFind(termKey(t, r, s));
        return it == m_calibration.terms.constEnd() ? SimComplex() : it->at(point);
    };
    SimPathTerms t;
    t.ed = term(SimTerm::ED, source, source);
    t.es = term(SimTerm::ES, source, source);
    t.er = term(SimTerm::ER, source, source);
    t.el = term(SimTerm::EL, receiver, source);
    t.et = term(SimTerm::ET, receiver, source);
    t.ex = term(SimTerm::EX, receiver, source);
    return t;
}

// The trace as the analyzer shows it: raw, or corrected when the user calibration is on,
// covers the trace's ports and was made on this very frequency list.
QVector<SimComplex> SimInstrument::correctedData(const Sweep &sweep, const Trace &trace) const
{
    const int r = trace.receiver, s = trace.source;
    const QVector<SimComplex> raw = rawData(sweep, r, s);
    const Calibration &cal = m_calibration;
    if (!m_correctionOn || cal.type == CalibrationType::None || cal.frequencies != sweep.frequencies
        || !cal.ports.contains(r) || !cal.ports.contains(s))
        return raw;

    QVector<SimComplex> out(raw.size());
    if (cal.type == CalibrationType::Solt1) {
        if (r != s)
            return raw;
        for (int k = 0; k < raw.size(); ++k)
            out[k] = SimNetwork::correctReflection(calibrationPath(s, s, k), raw.at(k));
        return out;
    }
    const int a = cal.ports.at(0), b = cal.ports.at(1);
    // A written one-path calibration ("<receiver>,<source>") holds the terms of its source's
    // direction only: the source's reflection, and the path with the enhanced response.
    if (cal.type == CalibrationType::OnePath && !cal.terms.contains(termKey(SimTerm::ED, a, a))) {
        if (s != b)
            return raw;
        const QVector<SimComplex> reflection = rawData(sweep, b, b);
        for (int k = 0; k < raw.size(); ++k) {
            const SimPathTerms terms = calibrationPath(r, s, k);
            const SimComplex gamma = SimNetwork::correctReflection(terms, reflection.at(k));
            out[k] = r == s ? gamma : (raw.at(k) - terms.ex) * (1.0 - terms.es * gamma) / terms.et;
        }
        return out;
    }
    // Two-port correction needs all four raw parameters of the calibrated pair.
    const QVector<SimComplex> maa = rawData(sweep, a, a), mba = rawData(sweep, b, a);
    const QVector<SimComplex> mab = rawData(sweep, a, b), mbb = rawData(sweep, b, b);
    for (int k = 0; k < raw.size(); ++k) {
        const SimSMatrix corrected = SimNetwork::correctTwoPort({maa.at(k), mba.at(k), mab.at(k), mbb.at(k)},
                                                                calibrationPath(b, a, k), calibrationPath(a, b, k));
        out[k] = r == a ? (s == a ? corrected.s11 : corrected.s12) : (s == a ? corrected.s21 : corrected.s22);
    }
    return out;
}

QVector<double> SimInstrument::formatValues(const QVector<SimComplex> &data, Format format)
{
    QVector<double> out(2 * data.size());
    double unwrapped = 0, previous = 0;
    for (int k = 0; k < data.size(); ++k) {
        const SimComplex z = data.at(k);
        double first = 0, second = 0;
        switch (format) {
        case Format::MLog:
            first = 20 * std::log10(std::max(std::abs(z), 1e-20));
            break;
        case Format::MLin:
            first = std::abs(z);
            break;
        case Format::Phase:
            first = std::arg(z) * Rad2Deg;
            if (first <= -180)
                first = 180;
            break;
        case Format::UPhase: {
            const double phase = std::arg(z) * Rad2Deg;
            if (k == 0) {
                unwrapped = phase;
            } else {
                double step = phase - previous;
                step -= 360 * std::round(step / 360);
                unwrapped += step;
            }
            previous = phase;
            first = unwrapped;
            break;
        }
        case Format::Smith:
        case Format::SComplex:
            first = z.real();
            second = z.imag();
            break;
        }
        out[2 * k] = first;
        out[2 * k + 1] = second;
    }
    return out;
}

QByteArray SimInstrument::formatTrace(const QVector<SimComplex> &data, Format format) const
{
    const QVector<double> values = formatValues(data, format);
    QByteArray out;
    out.reserve(values.size() * 17);
    for (int i = 0; i < values.size(); ++i) {
        if (i > 0)
            out.append(',');
        SimFormat::appendScientific(out, values.at(i));
    }
    return out;
}

// ---- calibration ------------------------------------------------------------------------

quint32 SimInstrument::termKey(SimTerm term, int receiver, int source)
{
    return (quint32(term) << 16) | (quint32(receiver) << 8) | quint32(source);
}

QByteArray SimInstrument::typeName(CalibrationType type)
{
    switch (type) {
    case CalibrationType::Solt1: return "SOLT1";
    case CalibrationType::Solt2: return "SOLT2";
    case CalibrationType::OnePath: return "1PATH";
    case CalibrationType::None: break;
    }
    return "NONE";
}

void SimInstrument::startCollection(CalibrationType type, const QVector<int> &ports)
{
    // A new collection replaces the correction: it is off until the operator finishes, so
    // a calibration made earlier is never taken for the one being collected.
    m_correctionOn = false;
    m_pendingType = type;
    m_pendingPorts = ports;
    m_collectionPending = true;
    if (m_autoCompleteMs >= 0)
        m_autoComplete.start(m_autoCompleteMs);
}

// Finishes a calibration as the operator would on the analyzer. The measured terms are the
// hardware's present terms (raw or factory-corrected) with the residual of this calibration.
// A port with a cable on it is calibrated at the cable's far end: its error box takes the
// cable on, and so do the paths that start or end there.
void SimInstrument::moveToCableEnds(Calibration &cal) const
{
    const QVector<int> &ports = cal.ports;
    for (int p : ports) {
        if (!m_dut.hasCable(p))
            continue;
        const int other = cal.type != CalibrationType::Solt1 ? ports.at(ports.at(0) == p ? 1 : 0) : 0;
        QVector<SimComplex> ed = cal.terms.value(termKey(SimTerm::ED, p, p));
        QVector<SimComplex> es = cal.terms.value(termKey(SimTerm::ES, p, p));
        QVector<SimComplex> er = cal.terms.value(termKey(SimTerm::ER, p, p));
        QVector<SimComplex> el = cal.terms.value(termKey(SimTerm::EL, p, other));
        QVector<SimComplex> etIn = cal.terms.value(termKey(SimTerm::ET, p, other));
        QVector<SimComplex> etOut = cal.terms.value(termKey(SimTerm::ET, other, p));
        for (int k = 0; k < cal.frequencies.size(); ++k) {
            const SimSMatrix c = m_dut.cable(p, cal.frequencies.at(k));
            const SimComplex tau2 = c.s21 * c.s12;
            const SimComplex d = 1.0 - es[k] * c.s11;
            if (other != 0) {
                // Leaving through the cable, and arriving through it at this port.
                const SimComplex dl = 1.0 - c.s11 * el[k];
                etOut[k] *= c.s21 / d;
                etIn[k] *= c.s12 / dl;
                el[k] = c.s22 + tau2 * el[k] / dl;
            }
            ed[k] += er[k] * c.s11 / d;
            er[k] *= tau2 / (d * d);
            es[k] = c.s22 + tau2 * es[k] / d;
        }
        cal.terms.insert(termKey(SimTerm::ED, p, p), ed);
        cal.terms.insert(termKey(SimTerm::ES, p, p), es);
        cal.terms.insert(termKey(SimTerm::ER, p, p), er);
        if (other != 0) {
            cal.terms.insert(termKey(SimTerm::EL, p, other), el);
            cal.terms.insert(termKey(SimTerm::ET, p, other), etIn);
            cal.terms.insert(termKey(SimTerm::ET, other, p), etOut);
        }
    }
}

bool SimInstrument::completeCalibration(CalibrationType type, const QVector<int> &ports, QByteArray *error)
{
    return completeCalibration(type, ports, m_kitResidualDb.value(m_activeKit, DefaultKitResidualDb), error);
}

bool SimInstrument::completeCalibration(CalibrationType type, const QVector<int> &ports, double residualDb,
                                        QByteArray *error)
{
    const int needed = type == CalibrationType::Solt1                                           ? 1
                       : type == CalibrationType::Solt2 || type == CalibrationType::OnePath ? 2
                                                                                              : 0;
    if (needed == 0 || ports.size() != needed) {
        *error = "no calibration to complete";
        return false;
    }
    m_autoComplete.stop();
    m_collectionPending = false;

    Calibration cal;
    cal.type = type;
    cal.ports = ports;
    cal.frequencies = frequencyList();
    const quint64 seed = ++m_calibrationCount;
    const double level = residualDb;
    auto add = [&](SimTerm t, int r, int s) {
        cal.terms.insert(termKey(t, r, s), m_model.calibrated(seed, t, r, s, cal.frequencies, m_systemCorrection, level));
    };
    for (int p : ports) {
        add(SimTerm::ED, p, p);
        add(SimTerm::ES, p, p);
        add(SimTerm::ER, p, p);
    }
    if (type != CalibrationType::Solt1) {
        // Isolation is not measured: the calibration keeps it at zero.
        for (int i = 0; i < 2; ++i) {
            const int r = ports.at(i), s = ports.at(1 - i);
            add(SimTerm::EL, r, s);
            add(SimTerm::ET, r, s);
        }
    }
    moveToCableEnds(cal);
    m_calibration = cal;
    m_correctionOn = true;
    return true;
}
