/*
 * Checks the conversions of TraceConversion against reference tables made with numpy and against
 * hand-worked values at the edges of the logarithm and the angle. The data functions unpack each
 * case into std::vector columns, and the test functions convert the input and compare it with the
 * expected column within a tolerance. Integer codes choose the units (1 to 4, Hz to GHz) and the
 * formats (0 DB, 1 MA, 2 RI); the last test covers codes outside those ranges.
 */
#include "GoldenData.h"
#include "TraceConversion.h"

#include <QtTest>

#include <cmath>
#include <limits>

using Values = std::vector<double>;
Q_DECLARE_METATYPE(Values)

namespace {

QVector<double> vec(const Values& v)
{
    return QVector<double>(v.begin(), v.end());
}

Values values(const QJsonValue& v)
{
    const QVector<double> list = json(v);
    return Values(list.begin(), list.end());
}

// The code indexes the array directly, so it must be 0, 1 or 2; the order of the names follows the
// converter's format codes.
const char* formatName(int code)
{
    static const char* names[] = {"DB", "MA", "RI"};
    return names[code];
}

} // namespace

class tst_TraceConversion : public QObject
{
    Q_OBJECT

private slots:
    // Every pair of units, against numpy.
    void frequency_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<Values>("input");
        QTest::addColumn<Values>("expected");
        // Unit codes start at 1, so index 0 is only a filler. Four units in both directions make
        // the 16 pairs expected below.
        static const char* units[] = {"", "Hz", "kHz", "MHz", "GHz"};
        const QJsonArray pairs = golden(QStringLiteral("conversion_numpy.json")).value("freq").toArray();
        // A reference file that is missing or cut short would otherwise just yield fewer rows, and
        // the test would pass without covering every pair.
        QCOMPARE(pairs.size(), 16);
        for (const QJsonValue& row : pairs) {
            const QJsonObject o = row.toObject();
            QTest::addRow("%s to %s", units[o.value("from").toInt()], units[o.value("to").toInt()])
                << o.value("from").toInt() << o.value("to").toInt() << values(o.value("in")) << values(o.value("out"));
        }
    }
    void frequency()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(Values, input);
        QFETCH(Values, expected);
        COMPARE_VECTORS(vec(TraceConversion::ConvertFreq(input, from, to)), vec(expected), 1e-15);
        // Equal units must give the input back exactly, so this compares with == and not within a
        // tolerance.
        if (from == to)
            QVERIFY(TraceConversion::ConvertFreq(input, from, to) == input);
    }

    // Every pair of formats, against numpy's complex numbers.
    void valuePairs_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<Values>("a");
        QTest::addColumn<Values>("b");
        QTest::addColumn<Values>("amp");
        QTest::addColumn<Values>("phase");
        const QJsonArray pairs = golden(QStringLiteral("conversion_numpy.json")).value("pair").toArray();
        QCOMPARE(pairs.size(), 9);
        for (const QJsonValue& row : pairs) {
            const QJsonObject o = row.toObject();
            const int from = o.value("from").toInt();
            const int to = o.value("to").toInt();
            QTest::addRow("%s to %s", formatName(from), formatName(to))
                << from << to << values(o.value("a")) << values(o.value("b")) << values(o.value("amp"))
                << values(o.value("phase"));
        }
    }
    // Amplitude and phase come from separate calls, yet both calls take both columns, since RI
    // mixes them: real 0 with imaginary 1 is amplitude 1 at 90 degrees.
    void valuePairs()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(Values, a);
        QFETCH(Values, b);
        QFETCH(Values, amp);
        QFETCH(Values, phase);
        COMPARE_VECTORS(vec(TraceConversion::ConvertAmp(from, to, a, b)), vec(amp), 1e-12);
        COMPARE_VECTORS(vec(TraceConversion::ConvertPhase(from, to, a, b)), vec(phase), 1e-12);
    }

    // Values at the edges of the logarithm and of the angle.
    void edges_data()
    {
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<Values>("a");
        QTest::addColumn<Values>("b");
        QTest::addColumn<Values>("amp");
        QTest::addColumn<Values>("phase");
        // Decibels are 20·log10(a): 1 gives 0, 0.5 about -6.02, 0 minus infinity and -1 NaN. The
        // angles pass through unchanged even beside an amplitude that is not finite.
        QTest::addRow("MA to DB: 1, 0.5, 0, -1")
            << 1 << 0 << Values{1, 0.5, 0, -1} << Values{10, 20, 30, 40}
            << Values{0, 20 * std::log10(0.5), -inf, nan} << Values{10, 20, 30, 40};
        // 10^(-20/20) is 0.1.
        QTest::addRow("DB to MA: -20") << 0 << 1 << Values{-20} << Values{-33.3} << Values{0.1} << Values{-33.3};
        QTest::addRow("RI (0, 1) to MA") << 2 << 1 << Values{0} << Values{1} << Values{1} << Values{90};
        QTest::addRow("RI (-1, 0) to MA") << 2 << 1 << Values{-1} << Values{0} << Values{1} << Values{180};
        // With an imaginary part of negative zero, atan2 gives -180 degrees; the expected 180
        // keeps one sign for the whole negative real axis.
        QTest::addRow("RI (-1, -0) to DB") << 2 << 0 << Values{-1} << Values{-0.0} << Values{0} << Values{180};
        QTest::addRow("MA (2, 90) to RI") << 1 << 2 << Values{2} << Values{90} << Values{0} << Values{2};
    }
    void edges()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(Values, a);
        QFETCH(Values, b);
        QFETCH(Values, amp);
        QFETCH(Values, phase);
        const Values gotAmp = TraceConversion::ConvertAmp(from, to, a, b);
        // Sizes are compared first because the loop indexes the result by the length of the
        // expected column.
        QCOMPARE(int(gotAmp.size()), int(amp.size()));
        for (std::size_t i = 0; i < amp.size(); ++i) {
            // An expected zero gets an absolute bound: 2·cos(90°) comes out near 1.2e-16 in
            // doubles, not 0, and still passes. The other values go through same(), which has to
            // accept the infinity and NaN of the first row too.
            if (amp[i] == 0)
                QVERIFY2(std::abs(gotAmp[i]) < 2e-16, qPrintable(QString::number(gotAmp[i], 'g', 17)));
            else
                QVERIFY2(same(gotAmp[i], amp[i], 1e-15), qPrintable(QString::number(gotAmp[i], 'g', 17)));
        }
        COMPARE_VECTORS(vec(TraceConversion::ConvertPhase(from, to, a, b)), vec(phase), 1e-15);
    }

    // 20·log10(0.5) is -6.0206 to four decimals; a factor of 10, as for power, would give -3.0103.
    void halfOfAQuarterIsSixDecibels()
    {
        QCOMPARE(QString::number(TraceConversion::ConvertAmp(1, 0, {0.5}, {0}).at(0), 'f', 4), QStringLiteral("-6.0206"));
    }

    // A bad code on either side gives an empty vector, not an unconverted copy. Code 0 is invalid
    // as a unit but means DB as a format, so the two lists differ; the pair (0, 0) shows that
    // equal units do not bypass the range check.
    void codesOutOfRangeGiveNothing()
    {
        const Values some{1, 2};
        // The first pair is spelled out because it gives the list its element type; the braces
        // after it are converted to that type.
        for (const auto& units : {std::make_pair(0, 0), {0, 3}, {3, 0}, {5, 1}, {-1, 2}})
            QVERIFY(TraceConversion::ConvertFreq(some, units.first, units.second).empty());
        for (const auto& formats : {std::make_pair(3, 0), {0, 3}, {-1, 1}}) {
            QVERIFY(TraceConversion::ConvertAmp(formats.first, formats.second, some, some).empty());
            QVERIFY(TraceConversion::ConvertPhase(formats.first, formats.second, some, some).empty());
        }
    }
};

// The conversions are plain calculations, so no application object or event loop is needed.
QTEST_APPLESS_MAIN(tst_TraceConversion)
#include "tst_TraceConversion.moc"
