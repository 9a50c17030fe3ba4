#include "SimDut.h"

#include "SimCommandTable.h"

#include <cmath>

namespace {
constexpr double TwoPi = 6.283185307179586;
constexpr double Z0 = 50.0;
constexpr double OpenCapacitance = 20e-15;   // fringing capacitance of the open
constexpr double ShortInductance = 5e-12;    // residual inductance of the short
constexpr double DefaultOffsetShortPs = 30;
constexpr double DefaultMismatchOhm = 25;
constexpr double DefaultMismatchPs = 500;
constexpr double DefaultThruPs = 1000;
constexpr double ThruLossDbAt1GHz = 0.1;
constexpr double DefaultAttenuatorPs = 100;

SimComplex delay(double frequency, double ps, double times = 1)
{
    return std::polar(1.0, -TwoPi * frequency * ps * 1e-12 * times);
}

// Optional numeric argument `index`, `fallback` when absent.
bool optionalNumber(SimCall &call, int index, double fallback, double *value)
{
    if (call.arguments().size() <= index) {
        *value = fallback;
        return true;
    }
    return call.number(index, value);
}
} // namespace

bool SimDut::setPort(SimCall &call, int portCount)
{
    qint64 port = 0;
    int kind = 0;
    if (!call.argumentCount(2, 4) || !call.integer(0, 1, portCount, &port)
        || !call.choice(1, {"OPEN", "SHORt", "LOAD", "OSHort", "MISMatch"}, &kind))
        return false;
    Port p;
    p.standard = Standard(kind);
    if (p.standard == OffsetShort) {
        if (!call.argumentCount(2, 3) || !optionalNumber(call, 2, DefaultOffsetShortPs, &p.delayPs))
            return false;
    } else if (p.standard == MismatchLine) {
        if (!optionalNumber(call, 2, DefaultMismatchOhm, &p.impedance)
            || !optionalNumber(call, 3, DefaultMismatchPs, &p.delayPs))
            return false;
        if (p.impedance <= 0) {
            call.fail(-222, "Data out of range");
            return false;
        }
    } else if (!call.argumentCount(2, 2)) {
        return false;
    }
    m_ports.insert(int(port), p);
    return true;
}

bool SimDut::setPair(SimCall &call, int portCount)
{
    qint64 a = 0, b = 0;
    int kind = 0;
    if (!call.argumentCount(3, 5) || !call.integer(0, 1, portCount, &a) || !call.integer(1, 1, portCount, &b)
        || !call.choice(2, {"ISOLation", "THRU", "ATTenuator"}, &kind))
        return false;
    if (a == b) {
        call.fail(-224, "Illegal parameter value");
        return false;
    }
    Pair pair;
    pair.a = int(a);
    pair.b = int(b);
    pair.device = Device(kind);
    if (pair.device == Thru) {
        pair.lossDb = ThruLossDbAt1GHz;
        if (!call.argumentCount(3, 4) || !optionalNumber(call, 3, DefaultThruPs, &pair.delayPs))
            return false;
    } else if (pair.device == Attenuator) {
        if (!call.number(3, &pair.lossDb) || !optionalNumber(call, 4, DefaultAttenuatorPs, &pair.delayPs))
            return false;
    } else if (!call.argumentCount(3, 3)) {
        return false;
    }
    for (int i = m_pairs.size() - 1; i >= 0; --i) {
        const Pair &old = m_pairs.at(i);
        if (old.a == pair.a || old.b == pair.a || old.a == pair.b || old.b == pair.b)
            m_pairs.remove(i);
    }
    if (pair.device != Isolation)
        m_pairs.append(pair);
    return true;
}

const SimDut::Pair *SimDut::pairOf(int port) const
{
    for (const Pair &pair : m_pairs) {
        if (pair.a == port || pair.b == port)
            return &pair;
    }
    return nullptr;
}

SimComplex SimDut::reflection(int port, double frequency) const
{
    const Port p = m_ports.value(port);
    const double omega = TwoPi * frequency;
    switch (p.standard) {
    case Open: {
        const SimComplex y(0, omega * OpenCapacitance * Z0);
        return (1.0 - y) / (1.0 + y);
    }
    case Short: {
        const SimComplex z(0, omega * ShortInductance / Z0);
        return (z - 1.0) / (z + 1.0);
    }
    case Load:
        return 0;
    case OffsetShort:
        return -delay(frequency, p.delayPs, 2);
    case MismatchLine: {
        // A line of another impedance, ended in a matched load: the reflection ripples
        // with the line's electrical length.
        const double rho = (p.impedance - Z0) / (p.impedance + Z0);
        const SimComplex e = delay(frequency, p.delayPs, 2);
        return rho * (1.0 - e) / (1.0 - rho * rho * e);
    }
    }
    return 0;
}

SimSMatrix SimDut::pairNetwork(const Pair &pair, int source, double frequency) const
{
    Q_UNUSED(source) // both devices are reciprocal and symmetric
    SimSMatrix s;
    double lossDb = pair.lossDb;
    if (pair.device == Thru)
        lossDb = pair.lossDb * std::sqrt(frequency / 1e9);
    s.s21 = s.s12 = std::pow(10.0, -lossDb / 20.0) * delay(frequency, pair.delayPs);
    s.s11 = s.s22 = 0;
    return s;
}

SimSMatrix SimDut::network(int receiver, int source, double frequency, int *partner) const
{
    const Pair *sourcePair = pairOf(source);
    if (partner)
        *partner = sourcePair ? (sourcePair->a == source ? sourcePair->b : sourcePair->a) : 0;
    if (sourcePair && (receiver == source || sourcePair->a == receiver || sourcePair->b == receiver))
        return pairNetwork(*sourcePair, source, frequency);

    SimSMatrix s;
    s.s11 = sourcePair ? pairNetwork(*sourcePair, source, frequency).s11 : reflection(source, frequency);
    const Pair *receiverPair = pairOf(receiver);
    s.s22 = receiverPair ? pairNetwork(*receiverPair, receiver, frequency).s11 : reflection(receiver, frequency);
    s.s21 = s.s12 = 0;
    return s;
}
