#pragma once

#include "SimNetwork.h"

#include <QByteArray>
#include <QMap>
#include <QVector>

class SimCall;

// What the operator connected to the test ports: a one-port standard on each port (an
// open when nothing else is said) and two-port devices between port pairs (none: the
// ports are isolated).
class SimDut
{
public:
    enum Standard { Open, Short, Load, OffsetShort, MismatchLine };
    enum Device { Isolation, Thru, Attenuator };

    struct Port {
        Standard standard = Open;
        double delayPs = 0;      // offset short, mismatch line
        double impedance = 50;   // mismatch line
    };
    struct Pair {
        int a = 0, b = 0;
        Device device = Isolation;
        double lossDb = 0;       // attenuator value, or the thru's loss at 1 GHz
        double delayPs = 0;
    };
    // A test-port cable screwed onto a port: whatever the port is connected to (a standard,
    // a device, a calibration) sits at the cable's far end.
    struct Cable {
        double delayPs = 0;
        double lossDb = 0;       // at 1 GHz, growing with the square root of frequency
    };

    // "<port>,<standard>[,<value>[,<value>]]": OPEN, SHORt, LOAD, OSHort[,<delay ps>],
    // MISMatch[,<impedance ohm>[,<delay ps>]]. Fails the call and changes nothing on bad input.
    bool setPort(SimCall &call, int portCount);
    // "<a>,<b>,<device>[,<value>[,<value>]]": ISOLation, THRU[,<delay ps>[,<loss dB at 1 GHz>]],
    // ATTenuator,<dB>[,<delay ps>]. A port joins at most one device; an older one is removed.
    bool setPair(SimCall &call, int portCount);
    // "<port>,<delay ps>,<loss dB at 1 GHz>" puts a cable on the port (replacing one there);
    // "<port>,OFF" takes it off, "OFF" takes every cable off.
    bool setCable(SimCall &call, int portCount);

    bool hasCable(int port) const { return m_cables.contains(port); }
    // The cable of a port: s11 at the port, s22 at the far end, s21 = s12 the transmission.
    SimSMatrix cable(int port, double frequency) const;

    // The S-parameters seen from `source` (forward) towards `receiver`: s11 at the source,
    // s22 at the receiver, s21 from source to receiver, through the cables on those ports. For receiver == source only s11
    // and, when the port belongs to a device, the device's other side matter; `partner` is
    // then that other port (0 when the port is alone).
    SimSMatrix network(int receiver, int source, double frequency, int *partner = nullptr) const;

    // The reflection of a port that belongs to no device.
    SimComplex reflection(int port, double frequency) const;

private:
    const Pair *pairOf(int port) const;
    SimSMatrix pairNetwork(const Pair &pair, int source, double frequency) const;

    QMap<int, Port> m_ports;
    QVector<Pair> m_pairs;
    QMap<int, Cable> m_cables;
};
