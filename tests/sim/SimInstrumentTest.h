// Driving the simulated analyzer line by line in its tests: replies, errors, numbers and the
// sweeps and calibration terms the tests share.
#pragma once

#include "SimInstrument.h"

#include <QList>
#include <QVector>

#include <cmath>
#include <complex>

inline SimOptions options(int ports = 2, quint64 seed = 1)
{
    SimOptions o;
    o.portCount = ports;
    o.seed = seed;
    return o;
}

// Runs `lines` and returns the replies of the last one.
inline QList<QByteArray> run(SimInstrument &sim, const QList<QByteArray> &lines)
{
    QList<QByteArray> replies;
    for (const QByteArray &line : lines) {
        replies.clear();
        for (const SimInstrument::Reply &r : sim.execute(line).replies)
            replies.append(r.text);
    }
    return replies;
}

inline QByteArray query(SimInstrument &sim, const QByteArray &line)
{
    const QList<QByteArray> replies = run(sim, {line});
    return replies.size() == 1 ? replies.first() : QByteArray("<no single reply>");
}

// Every error on the queue, oldest first, as "code" texts.
inline QList<QByteArray> drainErrors(SimInstrument &sim)
{
    QList<QByteArray> errors;
    for (int i = 0; i < 100; ++i) {
        const QByteArray e = query(sim, "SYST:ERR?");
        if (e == "0,\"No error\"")
            break;
        errors.append(e.left(e.indexOf(',')));
    }
    return errors;
}

inline QVector<double> numbers(const QByteArray &reply)
{
    QVector<double> values;
    for (const QByteArray &item : reply.split(',')) {
        bool ok = false;
        values.append(item.toDouble(&ok));
        if (!ok)
            return {};
    }
    return values;
}

// Complex values of a "re,im,re,im" reply.
inline QVector<std::complex<double>> complexes(const QByteArray &reply)
{
    const QVector<double> v = numbers(reply);
    QVector<std::complex<double>> out;
    for (int i = 0; i + 1 < v.size(); i += 2)
        out.append(std::complex<double>(v.at(i), v.at(i + 1)));
    return out;
}

inline double db(std::complex<double> z) { return 20 * std::log10(std::abs(z)); }

inline const QByteArray twoSegments = "SENSe1:SEGMent:DATA 5,0,1,1,0,0,2,1e6,2e6,3,1000,0,2e9,3e9,2,100,-10";

inline const QByteArray elevenPoints = "SENS:SEGM:DATA 5,0,0,0,0,0,1,1e8,3e9,11";

// The ten terms of a two-port calibration of ports 1 and 2, as written: receiver, source.
inline const QList<QByteArray> twoPortTerms{"EL,2,1", "ET,2,1", "ES,1,1", "ED,1,1", "ER,1,1",
                                     "EL,1,2", "ET,1,2", "ES,2,2", "ED,2,2", "ER,2,2"};

// Writes the hardware's own terms `terms` as calibration terms.
inline void writeTrueTerms(SimInstrument &sim, const QList<QByteArray> &terms)
{
    for (const QByteArray &t : terms)
        run(sim, {"SENS:CORR:COEF:DATA " + t + ',' + query(sim, "SIM:TERM? " + t)});
}
