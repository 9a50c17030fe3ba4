// The command set of the simulated analyzer (markers, statistics and the y scale are in
// SimInstrumentMarkerCommands.cpp).
// To add a command, add an entry here with its pattern (see SimCommandTable) and let the
// handler change the state in SimInstrument; add its query form beside it.
#include "SimInstrument.h"

#include "SimFormat.h"

#include <QFileInfo>

namespace {
// Upper bound for PARameter:COUNt. The lower bound there is 1, so trace 1 exists after any
// accepted count and can serve as the fallback selection.
constexpr int MaxTraces = 16;
// Caps the number of records in a segment table as well as the sum of points over its segments.
constexpr int MaxPoints = 100001;
// Highest slot number, inclusive: slots 0 to 63 are accepted when selecting a kit, loading its
// file or setting its residual.
constexpr int MaxKitSlot = 63;

QByteArray onOff(bool value) { return value ? "1" : "0"; }

// Every port gets a leading comma, so the result can be appended straight to a type name: ports 1
// and 2 give ",1,2", and an empty list adds nothing.
QByteArray portList(const QVector<int> &ports)
{
    QByteArray out;
    for (int p : ports)
        out += ',' + QByteArray::number(p);
    return out;
}

// Writes the form parseMeasurement reads back. Receiver 2 and source 1 give "S21"; receiver 12 and
// source 3 give "S12.3", because "S123" would not tell where the receiver ends. One port of two
// digits is enough to need the point.
QByteArray measurementName(int receiver, int source)
{
    if (receiver < 10 && source < 10)
        return "S" + QByteArray::number(receiver) + QByteArray::number(source);
    return "S" + QByteArray::number(receiver) + '.' + QByteArray::number(source);
}
} // namespace

// Compares the header number at position index with 1. On a mismatch the error is already
// recorded, so handlers just return without adding one of their own.
bool SimInstrument::checkChannel(SimCall &call, int index)
{
    if (call.suffix(index) == 1)
        return true;
    call.fail(-114, "Header suffix out of range");   // one channel is modelled
    return false;
}

// Reads count port numbers starting at argument first. Callers check the argument count
// beforehand. *ports is written only after every port has passed, so a refused command leaves the
// caller's list as it was.
bool SimInstrument::parsePorts(SimCall &call, int first, int count, QVector<int> *ports)
{
    QVector<int> result;
    for (int i = first; i < first + count; ++i) {
        qint64 port = 0;
        if (!call.integer(i, 1, m_options.portCount, &port))
            return false;
        // A repeated port is refused at its second appearance: "2,2" fails on the second 2,
        // although each number alone is in range.
        if (result.contains(int(port))) {
            call.fail(-224, "Illegal parameter value");
            return false;
        }
        result.append(int(port));
    }
    *ports = result;
    return true;
}

// "S<receiver><source>", with a point between the two when a port has two digits ("S12.3"),
// or a reference receiver.
bool SimInstrument::parseMeasurement(SimCall &call, Trace *trace)
{
    // Fills the trace's receiver, source and reference flag. All checks come before the first
    // write, so on false the trace is unchanged and an error has been recorded, including the
    // wrong argument count.
    if (!call.argumentCount(1, 1))
        return false;
    const QByteArray text = call.arguments().at(0).toUpper();
    // A reference receiver: "R<port>", or a bare "R" (the trace's source port) on a one-path
    // model.
    if (text.startsWith('R')) {
        // The default covers the bare "R", which is accepted only if the model name contains "KX".
        // "R3" takes its port from the text on any model, and text that is no number, as in "RX",
        // clears ok.
        int port = trace->source;
        bool ok = true;
        if (text.size() > 1)
            port = text.mid(1).toInt(&ok);
        else
            ok = m_options.model.contains(QLatin1String("KX"));
        if (!ok) {
            call.fail(-224, "Illegal parameter value");
            return false;
        }
        if (port < 1 || port > m_options.portCount) {
            call.fail(-222, "Data out of range");
            return false;
        }
        // The source is left alone, so a later bare "R" on the same trace still finds the source
        // port of its last S-parameter.
        trace->reference = true;
        trace->receiver = port;
        return true;
    }
    QByteArray r, s;
    if (text.startsWith('S')) {
        const QByteArray digits = text.mid(1);
        // Without a point, exactly two characters are split one and one. For any other length,
        // such as "S123", r and s stay empty, their conversion below fails and the answer is -224.
        // With "S1.2.3" the source part is "2.3", which fails the same way.
        const int dot = digits.indexOf('.');
        if (dot >= 0) {
            r = digits.left(dot);
            s = digits.mid(dot + 1);
        } else if (digits.size() == 2) {
            r = digits.left(1);
            s = digits.mid(1);
        }
    }
    bool okR = false, okS = false;
    const int receiver = r.toInt(&okR), source = s.toInt(&okS);
    if (!okR || !okS) {
        call.fail(-224, "Illegal parameter value");
        return false;
    }
    // Syntax is judged before range, so "S2X" reports -224 while a well-formed name with a port
    // the analyzer does not have, or port 0 as in "S01", reports -222.
    if (receiver < 1 || source < 1 || receiver > m_options.portCount || source > m_options.portCount) {
        call.fail(-222, "Data out of range");
        return false;
    }
    trace->receiver = receiver;
    trace->source = source;
    trace->reference = false;
    return true;
}

void SimInstrument::registerCommands()
{
    SimCommandTable &t = m_commands;
    const int Args = SimCommandTable::TakesArgument;
    const int Path = SimCommandTable::RestOfLine;
    // The position in this list is cast to Format, and the names table in the FORMat? handler is
    // indexed by the same enum. The two lists and the enum must keep one order; a new format goes
    // into all three at the same place.
    const QList<QByteArray> formats = {"MLOGarithmic", "MLINear", "PHASe", "UPHase", "SMITh", "SCOMplex"};

    registerSourceCommands();

    // ---- identification, synchronisation, errors, system
    t.add("*IDN?", [this](SimCall &c) {
        c.reply(QStringList{m_options.maker, m_options.model, m_options.serial, m_options.version}.join(QLatin1Char(',')).toUtf8());
    });
    // The answer is timed to the end of the sweep started by TRIGger:SINGle. With a sweep ending
    // at 1250 ms, a query at 1100 ms is given the time 1250, one at 1300 ms is given 0. The armed
    // fault answers "0" without looking at the sweep.
    t.add("*OPC?", [this](SimCall &c) {
        if (m_faultOpcZero)
            c.reply("0");
        else
            c.replyAt("1", m_sweepEndsAtMs > nowMs() ? m_sweepEndsAtMs : 0);
    });
    t.add("SYSTem:ERRor[:NEXT]?", [this](SimCall &c) {
        if (m_errors.isEmpty()) {
            c.reply("0,\"No error\"");
            return;
        }
        // Each query removes one entry, the oldest, so a client reads until it gets code 0 to
        // empty the queue.
        const auto e = m_errors.dequeue();
        c.reply(QByteArray::number(e.first) + ",\"" + e.second + '"');
    });
    t.add("SYSTem:PRESet", [this](SimCall &) { preset(); });
    t.add("SYSTem:CORRection[:STATe]", [this](SimCall &c) {
        bool on = false;
        if (c.argumentCount(1, 1) && c.boolean(0, &on))
            m_systemCorrection = on;
    }, Args);
    t.add("SYSTem:CORRection[:STATe]?", [this](SimCall &c) { c.reply(onOff(m_systemCorrection)); });

    // ---- sweep
    t.add("SENSe#:SWEep:TYPE", [this](SimCall &c) {
        int type = 0;
        if (!checkChannel(c) || !c.argumentCount(1, 1) || !c.choice(0, {"LINear", "SEGMent"}, &type))
            return;
        // The choice index is cast to SweepType, so the list order matters here too. Repeating the
        // present type does not count as a change and leaves the sweep setup alone.
        if (SweepType(type) != m_sweepType) {
            m_sweepType = SweepType(type);
            sweepSetupChanged();
        }
    }, Args);
    t.add("SENSe#:SWEep:TYPE?", [this](SimCall &c) {
        if (checkChannel(c))
            c.reply(m_sweepType == SweepType::Segment ? "SEGM" : "LIN");
    });

    // The segment table: six header fields, the segment count N, then N records of start,
    // stop and points, followed by the IF bandwidth when field 3 is set and the power when
    // field 4 is set (fields 5 and 6 add a value each, kept but not used). A bad table is
    // refused whole and the previous one stays.
    t.add("SENSe#:SEGMent:DATA", [this](SimCall &c) {
        if (!checkChannel(c))
            return;
        // Every argument must parse as a number before the table's structure is looked at, and the
        // members are assigned only at the very end; that is what keeps the previous table on any
        // early return.
        const QList<QByteArray> args = c.arguments();
        QVector<double> values(args.size());
        for (int i = 0; i < args.size(); ++i) {
            if (!c.number(i, &values[i]))
                return;
        }
        if (values.size() < 7) {
            c.fail(-109, "Missing parameter");
            return;
        }
        // The count arrives as a double. Range and wholeness are tested before it is converted, so
        // 2.5 is refused instead of being cut to 2, and a NaN fails the comparison with its own
        // floor.
        const double count = values.at(6);
        if (count < 1 || count > MaxPoints || count != std::floor(count)) {
            c.fail(-222, "Data out of range");
            return;
        }
        const bool hasIfbw = values.at(2) != 0, hasPower = values.at(3) != 0;
        // Start, stop and points make three values, plus one per header flag that is not 0. With
        // fields 3 and 4 set and two segments, width is 5 and the table must hold 7 + 2 * 5 = 17
        // values; 16 give -109, 18 give -108.
        const int width = 3 + int(hasIfbw) + int(hasPower) + int(values.at(4) != 0) + int(values.at(5) != 0);
        const qint64 expected = 7 + qint64(count) * width;
        if (values.size() != expected) {
            c.fail(values.size() < expected ? -109 : -108,
                   values.size() < expected ? "Missing parameter" : "Parameter not allowed");
            return;
        }
        QVector<Segment> segments;
        // Summed in 64 bits because the check comes after the loop: 100001 segments clamped to
        // 100002 points each would add up to about 10^10, beyond a 32-bit int.
        qint64 total = 0;
        for (int i = 0; i < int(count); ++i) {
            // Points at record i behind the seven leading values: with width 5, record 0 begins at
            // index 7 and record 1 at index 12.
            const double *r = values.constData() + 7 + i * width;
            Segment s;
            s.start = r[0];
            s.stop = r[1];
            // Start may equal stop, but not exceed it. The points must be a whole number of at
            // least 1, and both ends must lie within the analyzer's frequency range.
            if (r[2] < 1 || r[2] != std::floor(r[2]) || s.start > s.stop || s.start < m_options.minFrequency
                || s.stop > m_options.maxFrequency) {
                c.fail(-222, "Data out of range");
                return;
            }
            // A huge value such as 1e12 would not fit an int, so it is clamped first. The clamp is
            // one above the limit, so that such a segment still pushes the total over MaxPoints
            // and the table is refused.
            s.points = int(std::min(r[2], double(MaxPoints + 1)));
            total += s.points;
            if (hasIfbw) {
                s.ifbw = r[3];
                // Written as a negated comparison so that a NaN is refused along with zero and
                // negative bandwidths.
                if (!(s.ifbw > 0)) {
                    c.fail(-222, "Data out of range");
                    return;
                }
            }
            // The power moves with the optional bandwidth: it is r[4] when a bandwidth precedes it
            // and r[3] otherwise.
            if (hasPower)
                s.power = r[3 + int(hasIfbw)];
            segments.append(s);
        }
        if (total > MaxPoints) {
            c.fail(-222, "Data out of range");
            return;
        }
        // The numbers are kept as received next to the decoded segments, so the query can return
        // the whole table, including the values of fields 5 and 6 that decoding skips.
        m_segmentText = values;
        m_segments = segments;
        // During a linear sweep the table is only stored; the sweep setup changes when SWEep:TYPE
        // switches to segments.
        if (m_sweepType == SweepType::Segment)
            sweepSetupChanged();
    }, Args);
    t.add("SENSe#:SEGMent:DATA?", [this](SimCall &c) {
        if (!checkChannel(c))
            return;
        if (!m_segmentText.isEmpty()) {
            c.reply(SimFormat::exactList(m_segmentText));
            return;
        }
        // Until a table has been sent, the linear sweep is presented as one: six header fields
        // without optional values, a count of 1 and a single record of start, stop and points.
        c.reply(SimFormat::exactList({5, 0, 0, 0, 0, 0, 1, m_linearStart, m_linearStop, double(m_linearPoints)}));
    });
    t.add("SENSe#:FREQuency:DATA?", [this](SimCall &c) {
        if (!checkChannel(c))
            return;
        QVector<double> list = frequencyList();
        // Only the reply's copy loses its last frequency. A sweep of 201 points lists 200 here,
        // while the sweep itself and its trace data keep their length.
        if (m_faultShortList && !list.isEmpty())
            list.removeLast();
        c.reply(SimFormat::exactList(list));
    });

    // ---- traces and display
    t.add("CALCulate#:PARameter#:COUNt", [this](SimCall &c) {
        qint64 n = 0;
        if (!checkChannel(c) || !c.argumentCount(1, 1) || !c.integer(0, 1, MaxTraces, &n))
            return;
        // Shrinking drops the traces at the end. If the selected one, counted from 1, was among
        // them, the selection falls back to trace 1.
        m_traces.resize(int(n));
        if (m_selectedTrace > n)
            m_selectedTrace = 1;
    }, Args);
    t.add("CALCulate#:PARameter#:COUNt?", [this](SimCall &c) {
        if (checkChannel(c))
            c.reply(QByteArray::number(m_traces.size()));
    });
    // Returns the trace number from the second header suffix, counted from 1, or 0 after recording
    // the error. Callers therefore test for a positive value and subtract 1 to index m_traces.
    auto traceIndex = [this](SimCall &c) {
        if (!checkChannel(c))
            return 0;
        if (c.suffix(1) < 1 || c.suffix(1) > m_traces.size()) {
            c.fail(-114, "Header suffix out of range");
            return 0;
        }
        return c.suffix(1);
    };
    t.add("CALCulate#:PARameter#:DEFine", [this, traceIndex](SimCall &c) {
        const int n = traceIndex(c);
        if (n <= 0)
            return;
        // Parsing works on a copy of the present trace because a bare "R" needs its current source
        // port.
        Trace trace = m_traces.at(n - 1);
        if (!parseMeasurement(c, &trace))
            return;
        m_traces[n - 1].receiver = trace.receiver;
        m_traces[n - 1].source = trace.source;
        m_traces[n - 1].reference = trace.reference;
    }, Args);
    t.add("CALCulate#:PARameter#:DEFine?", [this, traceIndex](SimCall &c) {
        const int n = traceIndex(c);
        if (n <= 0)
            return;
        const Trace &trace = m_traces.at(n - 1);
        // A trace defined by a bare "R" answers with the port that was resolved at that time, for
        // example "R1".
        c.reply(trace.reference ? "R" + QByteArray::number(trace.receiver) : measurementName(trace.receiver, trace.source));
    });
    t.add("CALCulate#:PARameter#:SELect", [this, traceIndex](SimCall &c) {
        if (const int n = traceIndex(c); n > 0)
            m_selectedTrace = n;
    });
    t.add("CALCulate#:SELected:FORMat", [this, formats](SimCall &c) {
        int format = 0;
        if (checkChannel(c) && c.argumentCount(1, 1) && c.choice(0, formats, &format))
            selectedTrace().format = Format(format);
    }, Args);
    t.add("CALCulate#:SELected:FORMat?", [this](SimCall &c) {
        static const char *const names[] = {"MLOG", "MLIN", "PHAS", "UPH", "SMIT", "SCOM"};
        if (checkChannel(c))
            c.reply(names[int(selectedTrace().format)]);
    });
    t.add("CALCulate#:SELected:DATA:FDATa?", [this](SimCall &c) {
        if (!checkChannel(c))
            return;
        // When dataSweep yields no sweep, nothing is replied here. The data and the format come
        // from the same selected trace.
        if (const auto sweep = dataSweep(c))
            c.reply(formatTrace(traceData(*sweep, selectedTrace()), selectedTrace().format));
    });
    t.add("DISPlay:WINDow#:SPLit", [this](SimCall &c) {
        qint64 n = 0;
        if (c.argumentCount(1, 1) && c.integer(0, 1, 99, &n))
            m_split = int(n);
    }, Args);
    t.add("DISPlay:WINDow#:SPLit?", [this](SimCall &c) { c.reply(QByteArray::number(m_split)); });

    // ---- trigger
    t.add("INITiate#:CONTinuous", [this](SimCall &c) {
        bool on = false;
        // setTrigger takes the continuous state and the trigger source together, so this command
        // and TRIGger:SOURce each pass the other's present value unchanged.
        if (checkChannel(c) && c.argumentCount(1, 1) && c.boolean(0, &on))
            setTrigger(on, m_busTrigger);
    }, Args);
    t.add("INITiate#:CONTinuous?", [this](SimCall &c) {
        if (checkChannel(c))
            c.reply(onOff(m_continuous));
    });
    t.add("TRIGger[:SEQuence]:SOURce", [this](SimCall &c) {
        int source = 0;
        if (c.argumentCount(1, 1) && c.choice(0, {"INTernal", "BUS"}, &source))
            setTrigger(m_continuous, source == 1);
    }, Args);
    t.add("TRIGger[:SEQuence]:SOURce?", [this](SimCall &c) { c.reply(m_busTrigger ? "BUS" : "INT"); });
    // One sweep of the whole channel with fresh noise; "*OPC?" answers when it has ended.
    t.add("TRIGger[:SEQuence]:SINGle", [this](SimCall &c) {
        // Without an argument the trigger counts as on. An explicit off is accepted and starts
        // nothing, and the sweep held so far stays.
        bool on = true;
        if (!c.argumentCount(0, 1) || (!c.argument.isEmpty() && !c.boolean(0, &on)) || !on)
            return;
        // The sweep is created first because its duration is computed from it; the end time stored
        // next is what "*OPC?" waits for.
        m_heldSweep = newSweep();
        m_sweepEndsAtMs = nowMs() + sweepDurationMs(*m_heldSweep);
    }, Args);

    // ---- user calibration
    t.add("SENSe#:CORRection:CLEar", [this](SimCall &c) {
        if (!checkChannel(c))
            return;
        // The chosen collection method and its ports stay: pages clear after choosing.
        m_calibration = Calibration();
        m_correctionOn = false;
    });
    t.add("SENSe#:CORRection:STATe", [this](SimCall &c) {
        bool on = false;
        // Switching on without a calibration is no error, but the state stays off. Together with
        // CLEar, which resets both members, this keeps the correction from being on with nothing
        // to apply.
        if (checkChannel(c) && c.argumentCount(1, 1) && c.boolean(0, &on))
            m_correctionOn = on && m_calibration.type != CalibrationType::None;
    }, Args);
    t.add("SENSe#:CORRection:STATe?", [this](SimCall &c) {
        if (checkChannel(c))
            c.reply(onOff(m_correctionOn));
    });
    // Reports an existing calibration also while correction is off.
    t.add("SENSe#:CORRection:TYPE#?", [this](SimCall &c) {
        if (checkChannel(c))
            c.reply(typeName(m_calibration.type) + portList(m_calibration.ports));
    });
    t.add("SENSe#:CORRection:COLLect:METHod", [this](SimCall &c) {
        int type = 0;
        if (!checkChannel(c) || !c.argumentCount(1, 1) || !c.choice(0, {"SOLT1", "SOLT2"}, &type))
            return;
        // This form names no ports. SOLT1 takes port 1; SOLT2 keeps a pair chosen earlier, so
        // after "SOLT2 2,3" it collects on 2 and 3 again, and otherwise takes 1 and 2.
        if (type == 0)
            startCollection(CalibrationType::Solt1, {1});
        else
            startCollection(CalibrationType::Solt2, m_pendingPorts.size() == 2 ? m_pendingPorts : QVector<int>{1, 2});
    }, Args);
    t.add("SENSe#:CORRection:COLLect:METHod:SOLT1", [this](SimCall &c) {
        QVector<int> ports;
        if (checkChannel(c) && c.argumentCount(1, 1) && parsePorts(c, 0, 1, &ports))
            startCollection(CalibrationType::Solt1, ports);
    }, Args);
    t.add("SENSe#:CORRection:COLLect:METHod:SOLT2", [this](SimCall &c) {
        QVector<int> ports;
        if (checkChannel(c) && c.argumentCount(2, 2) && parsePorts(c, 0, 2, &ports))
            startCollection(CalibrationType::Solt2, ports);
    }, Args);
    // One complex value per point of the calibration's sweep. A term or a port pair the
    // calibration does not hold reads as zeros (no calibration: zeros for the present sweep).
    t.add("SENSe#:CORRection:COEFficient[:DATA]?", [this](SimCall &c) {
        int term = 0;
        qint64 a = 0, b = 0;
        if (!checkChannel(c) || !c.argumentCount(3, 3) || !c.choice(0, {"ED", "ES", "ER", "EL", "ET"}, &term)
            || !c.integer(1, 1, m_options.portCount, &a) || !c.integer(2, 1, m_options.portCount, &b))
            return;
        const bool calibrated = m_calibration.type != CalibrationType::None;
        // The sweep may have changed since the calibration was made, so the number of zeros
        // follows the calibration's own frequencies when there is one.
        const int points = calibrated ? m_calibration.frequencies.size() : frequencyList().size();
        // Reads the active calibration only. Terms written with COEFficient:DATA are held in
        // m_write and show up here after COEFficient:SAVE. The first port is the receiver, the
        // second the source.
        QVector<SimComplex> values = m_calibration.terms.value(termKey(SimTerm(term), int(a), int(b)));
        if (values.isEmpty() || m_faultZeroTerms)
            values = QVector<SimComplex>(points);
        c.reply(SimFormat::complexList(values));
    }, Args);
    t.add("SENSe#:CORRection:COLLect:CKIT[:SELect]", [this](SimCall &c) {
        qint64 n = 0;
        if (checkChannel(c) && c.argumentCount(1, 1) && c.integer(0, 0, MaxKitSlot, &n))
            m_activeKit = int(n);
    }, Args);
    t.add("SENSe#:CORRection:COLLect:CKIT[:SELect]?", [this](SimCall &c) {
        if (checkChannel(c))
            c.reply(QByteArray::number(m_activeKit));
    });

    // ---- files: the path is the rest of the line, unquoted, blanks kept
    t.add("MMEMory:LOAD[:STATe]", [this](SimCall &c) {
        if (c.argument.isEmpty()) {
            c.fail(-109, "Missing parameter");
            return;
        }
        // Recorded before the file is looked for, so SIMulator:MMEMory:STATe? reports the last
        // path requested even when the load failed with -256.
        m_stateFile = c.argument;
        if (!QFileInfo(QString::fromUtf8(c.argument)).isFile())
            c.fail(-256, "File name not found");
    }, Path);
    t.add("MMEMory:LOAD:CKIT#", [this](SimCall &c) {
        if (c.suffix() > MaxKitSlot) {
            c.fail(-114, "Header suffix out of range");
            return;
        }
        if (c.argument.isEmpty()) {
            c.fail(-109, "Missing parameter");
            return;
        }
        if (!QFileInfo(QString::fromUtf8(c.argument)).isFile()) {
            c.fail(-256, "File name not found");
            return;
        }
        // Unlike the state file, a kit path is stored only once the file is known to exist; a
        // failed load leaves the slot's earlier path in place.
        m_kitFiles.insert(c.suffix(), c.argument);
    }, Path);

    registerModuleCommands();
    registerTraceMathCommands();
    registerCoefficientCommands();
}

// Test controls, in a namespace the system never sends.
void SimInstrument::registerControlCommands()
{
    SimCommandTable &t = m_commands;
    const int Control = SimCommandTable::Control;
    // Includes Control, so the setters below are marked as test controls without naming the flag
    // each time; the queries pass Control alone.
    const int Args = SimCommandTable::TakesArgument | Control;

    // Finishes the pending manual calibration; with arguments, as another type or on other
    // ports ("SOLT1,2", "1PATH,1,2"), whether or not one is pending.
    t.add("SIMulator:CALibration:COMPlete", [this](SimCall &c) {
        // The pending type and ports are the defaults, and arguments replace both. The first count
        // check admits either form, the second the exact one: "SOLT2,1" passes the first with two
        // arguments and fails the second, which wants three.
        CalibrationType type = m_pendingType;
        QVector<int> ports = m_pendingPorts;
        if (!c.argument.isEmpty()) {
            int kind = 0;
            if (!c.argumentCount(2, 3) || !c.choice(0, {"SOLT1", "SOLT2", "1PATH"}, &kind))
                return;
            type = kind == 0 ? CalibrationType::Solt1 : kind == 1 ? CalibrationType::Solt2 : CalibrationType::OnePath;
            const int count = kind == 0 ? 1 : 2;
            if (!c.argumentCount(1 + count, 1 + count) || !parsePorts(c, 1, count, &ports))
                return;
        } else if (!m_collectionPending) {
            c.fail(-221, "Settings conflict");
            return;
        }
        QByteArray error;
        if (!completeCalibration(type, ports, &error))
            c.fail(-221, "Settings conflict");
    }, Args);
    t.add("SIMulator:CALibration:AUTO", [this](SimCall &c) {
        qint64 ms = 0;
        // -1 is accepted besides 0 to 3600000 ms, which is one hour.
        if (c.argumentCount(1, 1) && c.integer(0, -1, 3600000, &ms))
            m_autoCompleteMs = int(ms);
    }, Args);
    t.add("SIMulator:CKIT#:RESidual", [this](SimCall &c) {
        double db = 0;
        // The residual is stored by slot number, whether or not a kit file has been loaded there.
        if (c.suffix() > MaxKitSlot)
            c.fail(-114, "Header suffix out of range");
        else if (c.argumentCount(1, 1) && c.number(0, &db))
            m_kitResidualDb.insert(c.suffix(), db);
    }, Args);
    t.add("SIMulator:DUT:PORT", [this](SimCall &c) { m_dut.setPort(c, m_options.portCount); }, Args);
    t.add("SIMulator:DUT:PAIR", [this](SimCall &c) { m_dut.setPair(c, m_options.portCount); }, Args);
    t.add("SIMulator:CABLe", [this](SimCall &c) { m_dut.setCable(c, m_options.portCount); }, Args);
    // Another instrument behind the same address: the serial number "*IDN?" answers from now on.
    t.add("SIMulator:IDENtity:SERial", [this](SimCall &c) {
        if (!c.argumentCount(1, 1))
            return;
        const QString serial = QString::fromUtf8(c.argument).trimmed();
        // "*IDN?" joins four fields with commas, so a comma inside the serial number would shift
        // the version to a fifth field. Blanks are trimmed first, which makes a serial of blanks
        // alone count as empty.
        if (serial.isEmpty() || serial.contains(QLatin1Char(',')))
            c.fail(-224, "Illegal parameter value");
        else
            m_options.serial = serial;
    }, Args);
    t.add("SIMulator:MMEMory:STATe?", [this](SimCall &c) { c.reply(m_stateFile); }, Control);
    t.add("SIMulator:MMEMory:CKIT#?", [this](SimCall &c) { c.reply(m_kitFiles.value(c.suffix())); }, Control);

    // Builds a setter for one fault switch. The handler keeps a pointer to the member, so it must
    // not outlive this object. The switch changes only if the argument parses as a boolean.
    auto flag = [](bool *target) {
        return [target](SimCall &c) {
            bool on = false;
            if (c.argumentCount(1, 1) && c.boolean(0, &on))
                *target = on;
        };
    };
    // The query handlers read these switches on every call, so a fault takes effect with the next
    // query and ends as soon as it is switched off.
    t.add("SIMulator:FAULt:OPCZero", flag(&m_faultOpcZero), Args);
    t.add("SIMulator:FAULt:ZTERms", flag(&m_faultZeroTerms), Args);
    t.add("SIMulator:FAULt:FSHort", flag(&m_faultShortList), Args);
}
