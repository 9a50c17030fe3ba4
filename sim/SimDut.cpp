/*
 * Keeps what is connected to the test ports and computes the S-parameters seen there. The three
 * setters read a SimCall into a local record and store it only once every argument has passed, so
 * a failed command leaves the old setup in place. network() starts from a two-port device or two
 * separate reflections and then adds the cables at the outer ends. It relies on setPair() keeping
 * each port in at most one pair, since pairOf() returns the first one found.
 */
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
// The connectors of a test-port cable: small reflections whose phase turns with frequency.
constexpr double CablePortReflection = 0.02;
// One-way delays; cable() doubles them because a reflected wave travels the distance twice.
constexpr double CablePortReflectionPs = 15;
constexpr double CableEndReflection = 0.015;
constexpr double CableEndReflectionPs = 25;

// Phase turn of a lossless path of `ps` picoseconds, travelled `times` times. At 1 GHz, 250 ps is
// a quarter turn, giving -j; with times = 2 it is a half turn, giving -1.
SimComplex delay(double frequency, double ps, double times = 1)
{
    return std::polar(1.0, -TwoPi * frequency * ps * 1e-12 * times);
}

// Two two-ports in a row: port 2 of `a` joined to port 1 of `b`.
SimSMatrix cascade(const SimSMatrix &a, const SimSMatrix &b)
{
    // The wave bouncing between a.s22 and b.s11 forms a geometric series, whose sum is the
    // division by d in each term below.
    const SimComplex d = 1.0 - a.s22 * b.s11;
    SimSMatrix s;
    s.s11 = a.s11 + a.s12 * a.s21 * b.s11 / d;
    s.s21 = a.s21 * b.s21 / d;
    s.s12 = a.s12 * b.s12 / d;
    s.s22 = b.s22 + b.s21 * b.s12 * a.s22 / d;
    return s;
}

SimSMatrix flipped(const SimSMatrix &s)
{
    return {s.s22, s.s12, s.s21, s.s11};
}

// Optional numeric argument `index`, `fallback` when absent.
bool optionalNumber(SimCall &call, int index, double fallback, double *value)
{
    // Only a missing argument takes the fallback; one sent empty, as in "1,OSH,", goes to number()
    // and fails.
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
    // The mnemonic list above must stay in the order of the Standard enum, as the index is cast
    // directly.
    p.standard = Standard(kind);
    if (p.standard == OffsetShort) {
        if (!call.argumentCount(2, 3) || !optionalNumber(call, 2, DefaultOffsetShortPs, &p.delayPs))
            return false;
    } else if (p.standard == MismatchLine) {
        if (!optionalNumber(call, 2, DefaultMismatchOhm, &p.impedance)
            || !optionalNumber(call, 3, DefaultMismatchPs, &p.delayPs))
            return false;
        // reflection() divides by impedance + Z0, which would be zero at -50 ohm; at 0 ohm its
        // other denominator could reach zero as well.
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
        if (!call.argumentCount(3, 5) || !optionalNumber(call, 3, DefaultThruPs, &pair.delayPs)
            || !optionalNumber(call, 4, ThruLossDbAt1GHz, &pair.lossDb))
            return false;
    } else if (pair.device == Attenuator) {
        // The attenuator value has no default, so number() fails the call when it is absent.
        if (!call.number(3, &pair.lossDb) || !optionalNumber(call, 4, DefaultAttenuatorPs, &pair.delayPs))
            return false;
    } else if (!call.argumentCount(3, 3)) {
        return false;
    }
    // A new device frees both of its ports: with 1-2 and 3-4 joined, joining 2-3 removes both old
    // pairs. The loop runs backwards because remove() shifts the later elements down.
    for (int i = m_pairs.size() - 1; i >= 0; --i) {
        const Pair &old = m_pairs.at(i);
        if (old.a == pair.a || old.b == pair.a || old.a == pair.b || old.b == pair.b)
            m_pairs.remove(i);
    }
    // Isolation is stored as the absence of a pair, so setting it only removes what joined either
    // port.
    if (pair.device != Isolation)
        m_pairs.append(pair);
    return true;
}

// The argument count selects the form: one clears all cables, two removes one, three sets one.
bool SimDut::setCable(SimCall &call, int portCount)
{
    int off = 0;
    if (call.arguments().size() == 1) {
        if (!call.choice(0, {"OFF"}, &off))
            return false;
        m_cables.clear();
        return true;
    }
    qint64 port = 0;
    if (!call.argumentCount(2, 3) || !call.integer(0, 1, portCount, &port))
        return false;
    if (call.arguments().size() == 2) {
        if (!call.choice(1, {"OFF"}, &off))
            return false;
        m_cables.remove(int(port));
        return true;
    }
    Cable cable;
    if (!call.number(1, &cable.delayPs) || !call.number(2, &cable.lossDb))
        return false;
    if (cable.delayPs < 0 || cable.lossDb < 0) {
        call.fail(-222, "Data out of range");
        return false;
    }
    m_cables.insert(int(port), cable);
    return true;
}

SimSMatrix SimDut::cable(int port, double frequency) const
{
    // A port without a cable would get a lossless default that still reflects, so callers ask
    // hasCable() first.
    const Cable c = m_cables.value(port);
    SimSMatrix s;
    // The dB loss grows with the square root of frequency: 2 dB at 1 GHz is 4 dB at 4 GHz, an
    // amplitude of about 0.63.
    s.s21 = s.s12 = std::pow(10.0, -c.lossDb * std::sqrt(frequency / 1e9) / 20.0) * delay(frequency, c.delayPs);
    s.s11 = CablePortReflection * delay(frequency, CablePortReflectionPs, 2);
    s.s22 = CableEndReflection * delay(frequency, CableEndReflectionPs, 2);
    return s;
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
    // A port never set yields a default Port, which is an open.
    const Port p = m_ports.value(port);
    const double omega = TwoPi * frequency;
    switch (p.standard) {
    case Open: {
        // Admittance normalized to Z0. Being purely reactive it keeps the magnitude at 1 and only
        // turns the phase, starting from +1 at zero frequency; the short starts from -1.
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
        // With 25 ohm, rho is -1/3. At 500 ps the reflection vanishes at 1 GHz, where e = 1, and
        // reaches -0.6 at 0.5 GHz, where e = -1.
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
    // A thru's loss follows the square root of frequency; an attenuator's is flat.
    if (pair.device == Thru)
        lossDb = pair.lossDb * std::sqrt(frequency / 1e9);
    s.s21 = s.s12 = std::pow(10.0, -lossDb / 20.0) * delay(frequency, pair.delayPs);
    s.s11 = s.s22 = 0;
    return s;
}

SimSMatrix SimDut::network(int receiver, int source, double frequency, int *partner) const
{
    const Pair *sourcePair = pairOf(source);
    // Ports count from 1, so 0 can stand for no partner.
    const int joined = sourcePair ? (sourcePair->a == source ? sourcePair->b : sourcePair->a) : 0;
    if (partner)
        *partner = joined;

    SimSMatrix s;
    int far = receiver;
    // Asking for a joined port's own reflection also needs the whole device, because the cable at
    // its other end contributes to s11.
    if (sourcePair && (receiver == source || joined == receiver)) {
        s = pairNetwork(*sourcePair, source, frequency);
        far = joined;
    } else {
        // The ports are not joined, so each side shows only its own reflection. A port whose
        // device leads elsewhere shows that device's s11, which is 0.
        s.s11 = sourcePair ? pairNetwork(*sourcePair, source, frequency).s11 : reflection(source, frequency);
        const Pair *receiverPair = pairOf(receiver);
        s.s22 = receiverPair ? pairNetwork(*receiverPair, receiver, frequency).s11 : reflection(receiver, frequency);
        s.s21 = s.s12 = 0;
    }
    if (hasCable(source))
        s = cascade(cable(source, frequency), s);
    // The far cable is turned round so that its far end meets the device. For a port on its own
    // `far` equals `source`, and the test keeps its cable from being added twice.
    if (far != source && hasCable(far))
        s = cascade(s, flipped(cable(far, frequency)));
    return s;
}
