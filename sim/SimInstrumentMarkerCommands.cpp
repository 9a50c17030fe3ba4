// Markers, marker statistics and the y scale of a trace. Markers and statistics belong to
// the selected trace; the scale is addressed by trace number and only recorded.
#include "SimInstrument.h"

#include "SimFormat.h"

#include <algorithm>
#include <cmath>

namespace {
// Upper limit shared by the marker count, the marker number of a stimulus command and the two
// domain marker numbers, so marker numbers run from 1 to 16.
constexpr int MaxMarkers = 16;

QByteArray onOff(bool value) { return value ? "1" : "0"; }

// The index of the point of `frequencies` nearest to `x` (segment lists need not be ordered).
int nearestPoint(const QVector<double> &frequencies, double x)
{
    // Starting from index 0 means an empty or one-point list also gives 0. The strict comparison
    // below keeps the earlier point on a tie: for points at 1, 2 and 3 GHz and x = 1.5 GHz the
    // result is index 0.
    int best = 0;
    for (int k = 1; k < frequencies.size(); ++k) {
        if (std::abs(frequencies.at(k) - x) < std::abs(frequencies.at(best) - x))
            best = k;
    }
    return best;
}
} // namespace

// Fills the command table with handlers that run later, one per received command. Each looks up
// the selected trace when it runs, so a changed selection takes effect without registering again.
// Conditions are chained with && or ||, so a failed check stops the later ones and leaves the
// trace unchanged.
void SimInstrument::registerMarkerCommands()
{
    SimCommandTable &t = m_commands;
    const int Args = SimCommandTable::TakesArgument;

    // ---- markers of the selected trace
    t.add("CALCulate#:SELected:MARKer:COUNt", [this](SimCall &c) {
        qint64 n = 0;
        if (!checkChannel(c) || !c.argumentCount(1, 1) || !c.integer(0, 0, MaxMarkers, &n))
            return;
        // A reference, so the edits below act on the trace's own markers.
        QVector<double> &x = selectedTrace().markers.x;
        const QVector<double> list = frequencyList();
        // New markers start at the first point of the sweep, which in an unordered segment list
        // need not be the lowest frequency, or at 0 if the list is empty.
        const double start = list.isEmpty() ? 0 : list.first();
        // Growing is done here so that new markers get the start frequency; resize() alone would
        // fill them with 0. Afterwards resize() only shortens: going from 2 to 4 appends two,
        // going from 4 to 1 drops the last three, and 0 removes all.
        while (x.size() < n)
            x.append(start);
        x.resize(int(n));
    }, Args);
    t.add("CALCulate#:SELected:MARKer:COUNt?", [this](SimCall &c) {
        if (checkChannel(c))
            c.reply(QByteArray::number(selectedTrace().markers.x.size()));
    });
    // Setting the stimulus of a marker beyond the count switches the markers up to it on.
    t.add("CALCulate#:SELected:MARKer#:X", [this](SimCall &c) {
        double x = 0;
        if (!checkChannel(c) || !c.argumentCount(1, 1) || !c.number(0, &x))
            return;
        // Suffixes count the # places of the header from 0, so 1 is the marker's number here and
        // the trace's number in the DISPlay commands.
        const int n = c.suffix(1);
        if (n < 1 || n > MaxMarkers) {
            c.fail(-114, "Header suffix out of range");
            return;
        }
        // The finite test is needed because NaN compares false with both limits and would pass
        // them.
        if (!std::isfinite(x) || x < m_options.minFrequency || x > m_options.maxFrequency) {
            c.fail(-222, "Data out of range");
            return;
        }
        QVector<double> &markers = selectedTrace().markers.x;
        // Markers switched on along the way get the same stimulus. With one marker on, setting
        // marker 3 to 2 GHz puts markers 2 and 3 both at 2 GHz and leaves marker 1 alone. The
        // limit on n bounds the growth.
        while (markers.size() < n)
            markers.append(x);
        markers[n - 1] = x;
    }, Args);
    t.add("CALCulate#:SELected:MARKer#:X?", [this](SimCall &c) {
        if (!checkChannel(c))
            return;
        const QVector<double> &markers = selectedTrace().markers.x;
        // Unlike the setting command, a query does not switch markers on: a number beyond the
        // count is an error.
        if (c.suffix(1) < 1 || c.suffix(1) > markers.size()) {
            c.fail(-114, "Header suffix out of range");
            return;
        }
        c.reply(SimFormat::exactList({markers.at(c.suffix(1) - 1)}));
    });
    // The displayed value at the point nearest to the marker: two numbers, as in the data.
    t.add("CALCulate#:SELected:MARKer#:Y?", [this](SimCall &c) {
        if (!checkChannel(c))
            return;
        const Trace &trace = selectedTrace();
        if (c.suffix(1) < 1 || c.suffix(1) > trace.markers.x.size()) {
            c.fail(-114, "Header suffix out of range");
            return;
        }
        // Without a sweep to read from, the handler ends here and sends no reply of its own.
        const auto sweep = dataSweep(c);
        if (!sweep)
            return;
        // The formatted list holds two numbers per point, so point k sits at 2k and 2k + 1.
        // traceData() has already applied the division by the memory, if that is on.
        const QVector<double> values = formatValues(traceData(*sweep, trace), trace.format);
        // The marker is matched to a sweep point only for this reading; its stored stimulus stays
        // as it was set, so a later sweep with other points can give another index.
        const int k = nearestPoint(sweep->frequencies, trace.markers.x.at(c.suffix(1) - 1));
        QByteArray out;
        SimFormat::appendScientific(out, values.at(2 * k));
        out.append(',');
        SimFormat::appendScientific(out, values.at(2 * k + 1));
        c.reply(out);
    });

    // ---- statistics over the selected trace's displayed values
    auto flag = [this](bool Markers::*member) {
        // The pointer to member picks the switch, so one handler body serves both the statistics
        // and the domain state. It is captured by value because the handler outlives this call.
        return [this, member](SimCall &c) {
            bool on = false;
            if (checkChannel(c) && c.argumentCount(1, 1) && c.boolean(0, &on))
                selectedTrace().markers.*member = on;
        };
    };
    auto flagQuery = [this](bool Markers::*member) {
        return [this, member](SimCall &c) {
            if (checkChannel(c))
                c.reply(onOff(selectedTrace().markers.*member));
        };
    };
    t.add("CALCulate#:SELected:MSTatistics[:STATe]", flag(&Markers::statistics), Args);
    t.add("CALCulate#:SELected:MSTatistics[:STATe]?", flagQuery(&Markers::statistics));
    t.add("CALCulate#:SELected:MSTatistics:DOMain[:STATe]", flag(&Markers::domain), Args);
    t.add("CALCulate#:SELected:MSTatistics:DOMain[:STATe]?", flagQuery(&Markers::domain));

    auto domainMarker = [this](int Markers::*member) {
        return [this, member](SimCall &c) {
            qint64 n = 0;
            // Only the range 1 to 16 is checked here, so a domain may name a marker that is not on
            // yet. The statistics query compares it with the marker count.
            if (checkChannel(c) && c.argumentCount(1, 1) && c.integer(0, 1, MaxMarkers, &n))
                selectedTrace().markers.*member = int(n);
        };
    };
    auto domainMarkerQuery = [this](int Markers::*member) {
        return [this, member](SimCall &c) {
            if (checkChannel(c))
                c.reply(QByteArray::number(selectedTrace().markers.*member));
        };
    };
    t.add("CALCulate#:SELected:MSTatistics:DOMain:MARKer:STARt", domainMarker(&Markers::domainStart), Args);
    t.add("CALCulate#:SELected:MSTatistics:DOMain:MARKer:STARt?", domainMarkerQuery(&Markers::domainStart));
    t.add("CALCulate#:SELected:MSTatistics:DOMain:MARKer:STOP", domainMarker(&Markers::domainStop), Args);
    t.add("CALCulate#:SELected:MSTatistics:DOMain:MARKer:STOP?", domainMarkerQuery(&Markers::domainStop));

    // "mean,standard deviation,peak-to-peak" of the first displayed value over the domain
    // (the points nearest to its two markers and all between) or over the whole trace.
    t.add("CALCulate#:SELected:MSTatistics:DATA?", [this](SimCall &c) {
        if (!checkChannel(c))
            return;
        const Trace &trace = selectedTrace();
        const Markers &m = trace.markers;
        // The domain's markers count only while the domain is on. With two markers on and the stop
        // set to 3, the query fails with the domain on but works over the whole trace with it off.
        if (!m.statistics || (m.domain && (m.domainStart > m.x.size() || m.domainStop > m.x.size()))) {
            c.fail(-221, "Settings conflict");
            return;
        }
        const auto sweep = dataSweep(c);
        if (!sweep)
            return;
        const QVector<double> values = formatValues(traceData(*sweep, trace), trace.format);
        // Both ends are inclusive point indexes, not frequencies.
        int first = 0, last = sweep->frequencies.size() - 1;
        if (m.domain) {
            first = nearestPoint(sweep->frequencies, m.x.at(m.domainStart - 1));
            last = nearestPoint(sweep->frequencies, m.x.at(m.domainStop - 1));
            // The start marker may lie after the stop marker; the loops below need first <= last.
            if (first > last)
                std::swap(first, last);
        }
        // Both ends count: points 3 to 5 make 3. Two markers at the same point leave one value,
        // with deviation and peak-to-peak 0.
        const int count = last - first + 1;
        // The extremes start from the first value of the domain, not from 0, which would distort a
        // trace lying wholly above or below 0.
        double sum = 0, low = values.at(2 * first), high = low;
        for (int k = first; k <= last; ++k) {
            const double v = values.at(2 * k);
            sum += v;
            low = std::min(low, v);
            high = std::max(high, v);
        }
        const double mean = sum / count;
        // A second pass, since the deviations need the finished mean.
        double squares = 0;
        for (int k = first; k <= last; ++k)
            squares += (values.at(2 * k) - mean) * (values.at(2 * k) - mean);
        QByteArray out;
        SimFormat::appendScientific(out, mean);
        out.append(',');
        // Divides by the number of points, not by one less. Values 1, 2, 3 give mean 2, squares 2,
        // deviation sqrt(2/3) = 0.816 and peak-to-peak 2.
        SimFormat::appendScientific(out, std::sqrt(squares / count));
        out.append(',');
        SimFormat::appendScientific(out, high - low);
        c.reply(out);
    });

    // ---- y scale of a trace
    auto scaleIndex = [this](SimCall &c) {
        // Trace numbers start at 1, which leaves 0 free to tell the callers that the error is
        // already reported.
        if (c.suffix(1) < 1 || c.suffix(1) > m_traces.size()) {
            c.fail(-114, "Header suffix out of range");
            return 0;
        }
        return c.suffix(1);
    };
    auto scale = [this, scaleIndex](double Scale::*member) {
        return [this, scaleIndex, member](SimCall &c) {
            double value = 0;
            // The trace number is tested first, so with a bad one the argument is not read and no
            // second error is added.
            if (const int n = scaleIndex(c); n > 0 && c.argumentCount(1, 1) && c.number(0, &value)) {
                if (std::isfinite(value))
                    m_traces[n - 1].scale.*member = value;
                else
                    c.fail(-222, "Data out of range");
            }
        };
    };
    auto scaleQuery = [this, scaleIndex](double Scale::*member) {
        return [this, scaleIndex, member](SimCall &c) {
            if (const int n = scaleIndex(c); n > 0)
                c.reply(SimFormat::exactList({m_traces.at(n - 1).scale.*member}));
        };
    };
    t.add("DISPlay:WINDow#:TRACe#:Y[:SCALe]:PDIVision", scale(&Scale::perDivision), Args);
    t.add("DISPlay:WINDow#:TRACe#:Y[:SCALe]:PDIVision?", scaleQuery(&Scale::perDivision));
    t.add("DISPlay:WINDow#:TRACe#:Y[:SCALe]:RLEVel", scale(&Scale::reference), Args);
    t.add("DISPlay:WINDow#:TRACe#:Y[:SCALe]:RLEVel?", scaleQuery(&Scale::reference));
    t.add("DISPlay:WINDow#:TRACe#:Y[:SCALe]:RPOSition", scale(&Scale::position), Args);
    t.add("DISPlay:WINDow#:TRACe#:Y[:SCALe]:RPOSition?", scaleQuery(&Scale::position));
}
