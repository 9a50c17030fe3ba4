// Writing a calibration into the simulated analyzer term by term: the collection is cleared
// (SimInstrumentOnePathCommands.cpp, which also drops unsaved terms), a method names the ports,
// "COEFficient:DATA" sets each term and "COEFficient:SAVE" makes the written terms the
// calibration, as a calibration collected at the test ports would be.
#include "SimInstrument.h"

#include "SimFormat.h"

namespace {

const QList<QByteArray> kTermNames{"ED", "ES", "ER", "EL", "ET"};

} // namespace

// The terms a written calibration needs: the source ports' own terms and, per path between
// the ports, its load match and transmission tracking. A one-path calibration ("ERESponse
// <receiver>,<source>") drives from its source port only and, as an enhanced response, has
// no load match; a one-port one ("SOLT1 <port>") has its port's own terms alone.
QVector<quint32> SimInstrument::requiredWriteTerms() const
{
    QVector<quint32> keys;
    const QVector<int> &ports = m_write.ports;
    if (m_write.type == CalibrationType::Solt1 && ports.size() == 1) {
        const int p = ports.at(0);
        return {termKey(SimTerm::ED, p, p), termKey(SimTerm::ES, p, p), termKey(SimTerm::ER, p, p)};
    }
    if (ports.size() != 2 || m_write.type == CalibrationType::Solt1)
        return keys;
    const bool onePath = m_write.type == CalibrationType::OnePath;
    const QVector<int> sources = onePath ? QVector<int>{ports.at(1)} : ports;
    for (int s : sources) {
        const int r = s == ports.at(0) ? ports.at(1) : ports.at(0);
        keys << termKey(SimTerm::ED, s, s) << termKey(SimTerm::ES, s, s) << termKey(SimTerm::ER, s, s)
             << termKey(SimTerm::ET, r, s);
        if (!onePath)
            keys << termKey(SimTerm::EL, r, s);
    }
    return keys;
}

void SimInstrument::registerCoefficientCommands()
{
    SimCommandTable &t = m_commands;
    const int Args = SimCommandTable::TakesArgument;

    t.add("SENSe#:CORRection:COLLect:METHod:TYPE", [this](SimCall &c) {
        int type = 0;
        if (!checkChannel(c) || !c.argumentCount(1, 1) || !c.choice(0, {"SOLT1", "SOLT2", "ERESponse"}, &type))
            return;
        m_write.type = type == 0 ? CalibrationType::Solt1 : type == 1 ? CalibrationType::Solt2 : CalibrationType::OnePath;
    }, Args);

    // The ports of the calibration to write; terms written before are dropped.
    auto method = [this](CalibrationType type, int count) {
        return [this, type, count](SimCall &c) {
            QVector<int> ports;
            if (!checkChannel(c) || !c.argumentCount(count, count) || !parsePorts(c, 0, count, &ports))
                return;
            m_coefficientMethodPorts = ports;
            m_write.type = type;
            m_write.ports = ports;
            m_write.terms.clear();
        };
    };
    t.add("SENSe#:CORRection:COEFficient:METHod:SOLT1", method(CalibrationType::Solt1, 1), Args);
    t.add("SENSe#:CORRection:COEFficient:METHod:SOLT2", method(CalibrationType::Solt2, 2), Args);
    t.add("SENSe#:CORRection:COEFficient:METHod:ERESponse", method(CalibrationType::OnePath, 2), Args);

    // "<term>,<receiver>,<source>,<re>,<im>,..." with one pair per point of the present sweep.
    t.add("SENSe#:CORRection:COEFficient[:DATA]", [this](SimCall &c) {
        int term = 0;
        qint64 r = 0, s = 0;
        if (!checkChannel(c) || !c.choice(0, kTermNames, &term) || !c.integer(1, 1, m_options.portCount, &r)
            || !c.integer(2, 1, m_options.portCount, &s))
            return;
        const quint32 key = termKey(SimTerm(term), int(r), int(s));
        if (!requiredWriteTerms().contains(key)) {
            c.fail(-221, "Settings conflict");
            return;
        }
        const int points = frequencyList().size();
        if (c.arguments().size() != 3 + 2 * points) {
            c.fail(c.arguments().size() < 3 + 2 * points ? -109 : -108,
                   c.arguments().size() < 3 + 2 * points ? "Missing parameter" : "Parameter not allowed");
            return;
        }
        QVector<SimComplex> values(points);
        for (int k = 0; k < points; ++k) {
            double re = 0, im = 0;
            if (!c.number(3 + 2 * k, &re) || !c.number(4 + 2 * k, &im))
                return;
            values[k] = SimComplex(re, im);
        }
        m_write.terms.insert(key, values);
    }, Args);

    // The written terms become the calibration over the present sweep; with a term missing
    // nothing changes. An analyzer that refuses the calibration (armed fault) drops it and
    // leaves the correction off.
    t.add("SENSe#:CORRection:COEFficient:SAVE", [this](SimCall &c) {
        if (!checkChannel(c))
            return;
        const QVector<quint32> required = requiredWriteTerms();
        for (quint32 key : required) {
            if (!m_write.terms.contains(key)) {
                c.fail(-221, "Settings conflict");
                return;
            }
        }
        if (required.isEmpty()) {
            c.fail(-221, "Settings conflict");
            return;
        }
        const CoefficientWrite written = m_write;
        m_write = CoefficientWrite();
        if (m_faultRefuseSave) {
            m_calibration = Calibration();
            m_correctionOn = false;
            return;
        }
        Calibration cal;
        cal.type = written.type;
        cal.ports = written.ports;
        cal.frequencies = frequencyList();
        cal.terms = written.terms;
        m_calibration = cal;
        m_correctionOn = true;
    });

    // The hardware's own term over the present sweep, without any calibration's residual: what
    // a perfect calibration of the two ports would find, at the far ends of their cables.
    t.add("SIMulator:TERM?", [this](SimCall &c) {
        int term = 0;
        qint64 r = 0, s = 0;
        if (!c.argumentCount(3, 3) || !c.choice(0, kTermNames, &term) || !c.integer(1, 1, m_options.portCount, &r)
            || !c.integer(2, 1, m_options.portCount, &s))
            return;
        Calibration cal;
        cal.type = r == s ? CalibrationType::Solt1 : CalibrationType::Solt2;
        cal.ports = r == s ? QVector<int>{int(s)} : QVector<int>{int(s), int(r)};
        cal.frequencies = frequencyList();
        auto add = [&](SimTerm t, int receiver, int source) {
            const SimErrorModel::Curve curve = m_model.curve(t, receiver, source, m_systemCorrection);
            QVector<SimComplex> values(cal.frequencies.size());
            for (int k = 0; k < values.size(); ++k)
                values[k] = curve.at(cal.frequencies.at(k));
            cal.terms.insert(termKey(t, receiver, source), values);
        };
        for (int p : cal.ports) {
            add(SimTerm::ED, p, p);
            add(SimTerm::ES, p, p);
            add(SimTerm::ER, p, p);
        }
        if (r != s) {
            for (const SimTerm t : {SimTerm::EL, SimTerm::ET}) {
                add(t, int(r), int(s));
                add(t, int(s), int(r));
            }
        }
        moveToCableEnds(cal);
        const QVector<SimComplex> values = cal.terms.value(termKey(SimTerm(term), int(r), int(s)));
        if (values.isEmpty())
            c.fail(-224, "Illegal parameter value");   // a port's term of a path, or the reverse
        else
            c.reply(SimFormat::complexList(values));
    }, Args | SimCommandTable::Control);

    t.add("SIMulator:FAULt:CSAVe", [this](SimCall &c) {
        bool on = false;
        if (c.argumentCount(1, 1) && c.boolean(0, &on))
            m_faultRefuseSave = on;
    }, Args | SimCommandTable::Control);
}
