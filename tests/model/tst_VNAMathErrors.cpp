/*
 * Checks the error formulas of VNAMath in three ways: limit cases with expectations worked out by
 * hand, small band tables that show which row reaches which point, and golden cases read from a
 * JSON file. The table-driven tests pair a _data slot, which fills the columns, with a slot of the
 * same base name that runs once per row. For the golden cases a row carries a function that
 * unpacks one JSON object into a call, and a single loop compares the results.
 */
#include "AttenuatorUncertainty.h"
#include "BandColumns.h"
#include "BandTable.h"
#include "CalKitBands.h"
#include "DeviceLimit.h"
#include "GoldenData.h"
#include "LogCapture.h"
#include "NumberLists.h"
#include "VNAMath.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace VNAMath;

namespace {

const double NaN = std::numeric_limits<double>::quiet_NaN();
const double Inf = std::numeric_limits<double>::infinity();

QVector<double> vector(const QVariantList& values)
{
    return VariantListToVector(values);
}

// Residual band columns: one band [start, stop] with the ten columns given.
BandColumns residual(double start, double stop, std::initializer_list<double> columns)
{
    QVariantList cells{start, stop};
    cells.append(list(columns));
    return BandColumns::fromList(cells);
}

// A kit term in the golden file is a list of rows, while CalKitBands takes one flat list per term.
// Appending a QVariantList to another joins their elements, so two rows of three become six cells
// in file order.
CalKitBands kitOf(const QJsonObject& kit)
{
    auto flat = [&kit](const char* name) {
        QVariantList cells;
        for (const QVariant& row : jsonList(kit.value(name)))
            cells.append(row.toList());
        return cells;
    };
    // The terms go in by position and share one type, so swapping two of them would still compile.
    return CalKitBands(flat("ed"), flat("es"), flat("el"), flat("er"), flat("et"));
}

using Case = std::function<QVector<double>(const QJsonObject&)>;

} // namespace

// addColumn and QFETCH need the type registered with Qt's metatype system, and the macro has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Case)

class tst_VNAMathErrors : public QObject
{
    Q_OBJECT

private slots:
    // The formulas run here, while the table is built, and a row holds the number they returned.
    // The arguments are mode, s11, s22, s21, tracking, source match, load match, isolation and
    // base.
    void errorFormulaLimits_data()
    {
        QTest::addColumn<double>("actual");
        QTest::addColumn<double>("expected");

        QTest::newRow("magnitude, no terms: the base") << transmissionError(1, 0.5, 0.5, 0.1, 0, 0, 0, 0, 0.25) << 0.25;
        QTest::newRow("phase, no terms: the base") << transmissionError(0, 0.5, 0.5, 0.1, 0, 0, 0, 0, 0.25) << 0.25;
        // x = 0.5 + 0.25/0.5 = 1, since isolation is divided by s21, and -20·log10(1 - 1) is
        // infinite.
        QTest::newRow("magnitude, x = 1: infinite") << transmissionError(1, 0, 0, 0.5, 0.5, 0, 0, 0.25, 0) << Inf;
        QTest::newRow("phase, x > 1: NaN") << transmissionError(2, 1, 0, 1, 0.5, 0.6, 0, 0, 0) << NaN;
        QTest::newRow("magnitude, x = 0.1") << transmissionError(1, 1, 1, 1, 0.1, 0, 0, 0, 0)
                                            << -20 * std::log10(0.9);
        // x = 0.2 + 0.2·0.5 + 0.2·0.5 + 0.05/0.5 = 0.5, and the base of 1 is added to its arcsine.
        // The expectation is written 31.0 because QTest wants the streamed type to match the
        // column's double.
        QTest::newRow("phase, x = 0.5: 30 degrees") << transmissionError(0, 0.5, 0.5, 0.5, 0.2, 0.2, 0.2, 0.05, 1)
                                                    << 31.0;
        QTest::newRow("reflection, linear") << reflectionError(1, 0.5, 0.01, 0.04, 0.02, 0.001) << 0.001 + 0.5 * (0.02 + 0.02) + 0.01;
        // In degrees the error is taken relative to gamma: asin(0.25/0.5) is 30.
        QTest::newRow("reflection, degrees") << reflectionError(0, 0.5, 0.25, 0, 0, 0) << 30.0;
    }

    void errorFormulaLimits()
    {
        QFETCH(double, actual);
        QFETCH(double, expected);
        // A plain comparison of NaN with NaN is false, so the NaN row relies on same() accepting
        // that pair.
        QVERIFY2(same(actual, expected, 1e-12), qPrintable(QString::number(actual, 'g', 17)));
    }

    void transmissionLimitsStartFromModeAndRows()
    {
        // x = 0.01 + 0.1·0.1 + 0.1·0.1 + 1e-4/0.1 = 0.031 at every point inside the row
        const QVariantList frequency = list({1, 2, 3});
        const QVariantList s21 = list({-20, -20, -20});
        const QVariantList s11 = list({-20, -20, -20});
        // A row holds start, stop, tracking, two match terms, isolation and base. It ends at 2, so
        // the point at 3 has no band.
        const QVariantList band = rows({{1, 2, 0.01, 0.1, 0.1, 1e-4, 0.5}});
        const double phase = 0.5 + std::asin(0.031) * 57.29577951308232;
        const double magnitude = 0.5 - 20 * std::log10(1 - 0.031);

        // Mode 0 returns the error times the factor, 0.5 + 1.776 = 2.276 degrees, and 0 where no
        // row applies.
        COMPARE_VECTORS(vector(transmissionLimits(frequency, s21, band, s11, s11, 0, 1)),
                        QVector<double>({phase, phase, 0}), 1e-13);
        // Mode 1 starts from s21 and adds factor times the error: -20 - 2·0.7735 = -21.547. A
        // negative factor therefore gives a lower limit, and without a row s21 stays as it is.
        COMPARE_VECTORS(vector(transmissionLimits(frequency, s21, band, s11, s11, 1, -2)),
                        QVector<double>({-20 - 2 * magnitude, -20 - 2 * magnitude, -20}), 1e-13);
        // the result is as long as s21; a short frequency list reads as no band
        QCOMPARE(transmissionLimits(list({1}), s21, band, s11, s11, 1, 1).size(), 3);
    }

    void calKitRowsOnlyEverWorsen()
    {
        const QVariantList frequency = list({5, 15, 25});
        const QVariantList s = list({-100, -100, -100}); // s11 and s22 negligible
        const QVariantList s21 = list({0, 0, 0});
        const QVariantList band = rows({{0, 30, 0.001, 0, 0, 0, 0}});
        // tracking 0.001 is -20·log10(0.999) = 0.0087 dB: a kit figure of 0.05 dB is worse,
        // one of 0.001 dB better and ignored
        const QVariantList tracking = rows({{0, 10, 0.05}, {10, 20, 0.001}});
        const QVector<double> r = vector(transmissionLimitsWithCalKit(frequency, s21, band, {}, s, s, {}, {}, {},
                                                                      tracking, 1, 1));
        // The kit's dB figure first becomes a linear term, 1 - 10^(-0.05/20) = 0.00574, and the
        // usual formula then turns it back into 0.05 dB.
        const double worse = -20 * std::log10(1 - (1 - std::pow(10, -0.05 / 20)));
        const double kept = -20 * std::log10(1 - 0.001);
        // Point 25 lies in no kit row and keeps the band's tracking, as point 15 does because its
        // kit figure is the smaller one.
        COMPARE_VECTORS(r, QVector<double>({worse, kept, kept}), 1e-9);
    }

    void extraRowsApplyOutsideTheBandRows()
    {
        const QVariantList frequency = list({5, 50});
        const QVariantList s21 = list({-10, -10});
        const QVariantList band = rows({{0, 10, 0, 0, 0, 0, 0}});
        // Frequency 50 falls inside both extra rows. The expected -10 + 0.1·3 = -9.7 uses the
        // first row, which is also the larger, so the result does not tell which of the two
        // decides.
        const QVariantList extra = rows({{40, 60, 0.1}, {45, 55, 0.05}});
        const QVector<double> r = vector(transmissionLimitsWithCalKit(frequency, s21, band, extra, s21, s21, {}, {},
                                                                      {}, {}, 2, 3));
        COMPARE_VECTORS(r, QVector<double>({-10, -10 + 0.1 * 3}), 1e-12);
    }

    void limitCorrections()
    {
        // The limit of -40 dB and the row value of 40 count as equal powers of 1e-4, whose sum is
        // 3.01 dB higher. Frequency 25 is outside the row and keeps its limit.
        const QVariantList band = rows({{10, 20, 40}});
        COMPARE_VECTORS(vector(CreateLimitsOfLimAndCorrect(list({15, 25}), list({-40, -40}), band)),
                        QVector<double>({-40 + 10 * std::log10(2.0), -40}), 1e-12);
        QVERIFY(std::abs(CreateLimitsOfLimAndCorrect(list({15}), list({-40}), band).first().toDouble() + 36.99) < 0.005);

        // tracking form: 1 - sqrt(...) is 0 for a 0 dB limit against a term of 1 (an infinite
        // row value), below 0 for a 20 dB limit; no row leaves the limit as it is
        LogCapture log;
        const QVariantList r =
            CreateLimistOfLimAndCorrectErEt(list({15, 15, 25}), list({0, 20, 1}), rows({{10, 20, Inf}}));
        const QString message = "ERROR! VNAMath::CreateLimistOfLimAndCorrectErEt: sqrt of a negative number!!!!";
        // The first two points log the message, although the first has exactly 0 and not a
        // negative value there. The third has no row and logs nothing.
        QCOMPARE(log.count(QtDebugMsg, message), 2);
        QCOMPARE(r.at(0).toDouble(), Inf);
        QVERIFY(std::isnan(r.at(1).toDouble()));
        QCOMPARE(r.at(2).toDouble(), 1.0);
    }

    void reflectionErrorThreshold_data()
    {
        // Kind and flag decide together whether the threshold applies: kind 1 with flag 0 skips
        // it, and the other rows expect it.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("thresholded");

        QTest::newRow("kind 0, flag 0") << 0 << 0 << true;
        QTest::newRow("kind 2, flag 0") << 2 << 0 << true;
        QTest::newRow("kind 1, flag 0") << 1 << 0 << false;
        QTest::newRow("kind 1, flag 1") << 1 << 1 << true;
    }

    void reflectionErrorThreshold()
    {
        QFETCH(int, kind);
        QFETCH(int, flag);
        QFETCH(bool, thresholded);

        const QVector<double> frequency{10, 20, 30, 40};
        // With the threshold at 0.1, the values 0.05 and 0.099 are below it and 0.5 is above, so
        // points 0 and 2 depend on the row's kind and flag.
        const QVector<double> actual{0.05, 0.5, 0.099, 0.1};
        const BandColumns terms = residual(0, 100, {0.001, 0.001, 0, 0, 0.001, 0, 0, 0, 0, 0});
        const QVector<double> r =
            CalcReflectionErrorDB(frequency, actual, kind, flag, Bands::fromList(list({0, 35})), terms,
                                  CalKitBands(), BandTable(), 0.1);
        QCOMPARE(r.size(), 4);
        QCOMPARE(std::isnan(r[0]), thresholded);
        QCOMPARE(std::isnan(r[2]), thresholded);
        QVERIFY(!std::isnan(r[1]));
        QVERIFY(std::isnan(r[3])); // outside the bands
    }

    void reflectionErrorWritesThePointZeroBlock()
    {
        LogCapture log;
        // Counting from 0, columns 1 and 4 hold the terms scaled by the reflection, columns 0 and
        // 6 the ones added as they are.
        const BandColumns terms = residual(0, 100, {0.01, 0.02, 0, 0, 0.03, 0, 0.5, 0, 0, 0});
        const QVector<double> r = CalcReflectionErrorDB({10, 20}, {0.5, 0.5}, 1, 0, Bands::fromList(list({0, 100})),
                                                        terms, CalKitBands(), BandTable::fromList(list({0, 100, 0.1})),
                                                        0);
        // This is 0.5·0.04 + 0.01 + 0.5 = 0.53. The extra 0.1 joins as a root sum of squares,
        // sqrt(0.2809 + 0.01), about 0.5394.
        const double before = 0.5 * (0.02 * 0.5 + 0.03) + 0.01 + 0.5;
        QCOMPARE(r[0], std::sqrt(before * before + 0.01));
        const QStringList lines = log.messages(QtDebugMsg);
        // Two points are computed but eight lines appear: the block is written for point 0 and not
        // repeated for the next one.
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines.first(), QStringLiteral("-------------------------------------------------"));
        QVERIFY(lines.at(1).startsWith("freq:   "));
        QVERIFY(lines.at(6).startsWith("A:      "));
        // The logged result is the value before the extra term, 0.53, and not the one returned.
        QCOMPARE(lines.last(), QStringLiteral("result[ f ]: CalcReflectionErrorDB():  %1").arg(before));
    }

    void transmissionErrorVectorIsNaNOutsideTheBands()
    {
        const QVector<double> frequency{1, 2, 3, 4, 5};
        const QVector<double> db{-20, -20, -20, -20, -20};
        const BandColumns terms = residual(0, 10, {0, 0.01, 0.01, 0.01, 0, 1e-6, 0, 0, 0.01, 0.2});
        const DeviceLimit device(list({1, 5, 5, 0, 1000}));
        const QVector<double> r = calcTransmissionErrorVector(frequency, db, 1, Bands::fromList(list({1, 2, 3, 4})),
                                                              device, terms, CalKitBands(), db, db,
                                                              AttenuatorUncertainty());
        QCOMPARE(r.size(), 5);
        QVERIFY(!std::isnan(r[0]));
        QVERIFY(!std::isnan(r[1]));
        // Frequency 3 starts the second band and still yields NaN, while 1, the start of the first
        // band, yields a value. This pins how a band after the first one begins.
        QVERIFY(std::isnan(r[2]));
        QVERIFY(!std::isnan(r[3]));
        // Frequency 5 lies past the last band. For point 0 the 40 dB are a factor of 100, so
        // isolation adds 1e-4/0.1 = 1e-3 and x is 0.013, an error of about 0.1237.
        QVERIFY(std::isnan(r[4]));
        // x = 0.01 + 0.01·0.1 + 0.01·0.1 + 1e-6·10^((30 + 10)/20)/0.1
        QVERIFY(same(r[0], 0.01 - 20 * std::log10(1 - (0.012 + 1e-3)), 1e-12));
        // a grid longer than the device's sweep reads NaN settings, never past the end
        const QVector<double> longer = calcTransmissionErrorVector({1, 1.5, 2, 1.7, 1.8, 1.9}, QVector<double>(6, -20), 1,
                                                                   Bands::fromList(list({1, 2})), device, terms,
                                                                   CalKitBands(), QVector<double>(6, -20),
                                                                   QVector<double>(6, -20), AttenuatorUncertainty());
        // The six frequencies lie within 1 to 2, so this NaN does not come from a point outside
        // the band.
        QVERIFY(std::isnan(longer[5]));
    }

    void agreesWithNumpy_data()
    {
        // The family is the key in the golden file and can differ from the row name: limAndCorrect
        // serves CreateLimitsOfLimAndCorrect.
        QTest::addColumn<QString>("family");
        QTest::addColumn<Case>("compute");

        QTest::newRow("transmissionError") << "transmissionError" << Case([](const QJsonObject& o) {
            const QVector<double> s11 = json(o["s11"]), s22 = json(o["s22"]), s21 = json(o["s21"]);
            const QVector<double> tr = json(o["tracking"]), sm = json(o["sourceMatch"]), lm = json(o["loadMatch"]);
            const QVector<double> iso = json(o["isolation"]), base = json(o["base"]);
            QVector<double> r;
            // s11 sets the number of points, and the other arrays are indexed alongside it, so
            // they must be at least as long.
            for (int i = 0; i < s11.size(); ++i)
                r << transmissionError(o["mode"].toInt(), s11[i], s22[i], s21[i], tr[i], sm[i], lm[i], iso[i], base[i]);
            return r;
        });
        QTest::newRow("reflectionError") << "reflectionError" << Case([](const QJsonObject& o) {
            const QVector<double> g = json(o["gamma"]), ed = json(o["ed"]), es = json(o["es"]), er = json(o["er"]);
            const QVector<double> base = json(o["base"]);
            QVector<double> r;
            for (int i = 0; i < g.size(); ++i)
                r << reflectionError(o["mode"].toInt(), g[i], ed[i], es[i], er[i], base[i]);
            return r;
        });
        QTest::newRow("transmissionLimits") << "transmissionLimits" << Case([](const QJsonObject& o) {
            return vector(transmissionLimits(jsonList(o["frequency"]), jsonList(o["s21"]), jsonList(o["bands"]),
                                             jsonList(o["s11"]), jsonList(o["s22"]), o["mode"].toInt(),
                                             o["factor"].toDouble()));
        });
        QTest::newRow("transmissionLimitsWithCalKit") << "transmissionLimitsWithCalKit" << Case([](const QJsonObject& o) {
            return vector(transmissionLimitsWithCalKit(
                jsonList(o["frequency"]), jsonList(o["s21"]), jsonList(o["bands"]), jsonList(o["extra"]),
                jsonList(o["s11"]), jsonList(o["s22"]), jsonList(o["scale"]), jsonList(o["source"]),
                jsonList(o["load"]), jsonList(o["tracking"]), o["mode"].toInt(), o["factor"].toDouble()));
        });
        QTest::newRow("CreateLimitsOfLimAndCorrect") << "limAndCorrect" << Case([](const QJsonObject& o) {
            return vector(CreateLimitsOfLimAndCorrect(jsonList(o["frequency"]), jsonList(o["limits"]),
                                                      jsonList(o["bands"])));
        });
        QTest::newRow("CreateLimistOfLimAndCorrectErEt") << "limAndCorrectErEt" << Case([](const QJsonObject& o) {
            return vector(CreateLimistOfLimAndCorrectErEt(jsonList(o["frequency"]), jsonList(o["limits"]),
                                                          jsonList(o["bands"])));
        });
        QTest::newRow("calcTransmissionErrorVector") << "transmissionErrorVector" << Case([](const QJsonObject& o) {
            return calcTransmissionErrorVector(
                json(o["frequency"]), json(o["s21"]), o["mode"].toInt(), Bands::fromList(jsonList(o["bands"])),
                DeviceLimit(jsonList(o["device"])), BandColumns::fromList(jsonList(o["residual"])),
                kitOf(o["kit"].toObject()), json(o["s11"]), json(o["s22"]),
                AttenuatorUncertainty::fromList(jsonList(o["attenuator"])));
        });
        QTest::newRow("CalcReflectionErrorDB") << "reflectionErrorDB" << Case([](const QJsonObject& o) {
            return CalcReflectionErrorDB(json(o["frequency"]), json(o["actual"]), o["kind"].toInt(),
                                         o["flag"].toInt(), Bands::fromList(jsonList(o["bands"])),
                                         BandColumns::fromList(jsonList(o["residual"])), kitOf(o["kit"].toObject()),
                                         BandTable::fromList(jsonList(o["extra"])), o["threshold"].toDouble());
        });
    }

    void agreesWithNumpy()
    {
        QFETCH(QString, family);
        QFETCH(Case, compute);

        const QJsonArray cases = golden(QStringLiteral("formulas_numpy.json")).value(family).toArray();
        // An unknown family reads as an empty array, and the loop would then pass without
        // comparing anything.
        QVERIFY(!cases.isEmpty());
        for (const QJsonValue& c : cases) {
            const QJsonObject o = c.toObject();
            COMPARE_VECTORS(compute(o), json(o["out"]), 1e-12);
        }
    }
};

// Runs the slots without an application object. The moc output is included afterwards because the
// Q_OBJECT class is declared in a .cpp file.
QTEST_APPLESS_MAIN(tst_VNAMathErrors)
#include "tst_VNAMathErrors.moc"
