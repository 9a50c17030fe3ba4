/*
 * Compares measured two-port magnitudes with a stored reference and checks the resulting decibel
 * curves. Records are stored per port pair, then calculateDutAcmParameters() turns each pair into
 * curves: reflection is 20*log10 of the difference in S11 or S22, transmission is 20*log10 of
 * measured over reference for S21 or S12. S11 and S21 go to the pair's first port, S22 and S12 to
 * its second. Data that do not fit together make the calculation return false, log one warning and
 * drop the stored records.
 */
#include "AcmFixture.h"
#include "DutAcm.h"
#include "GoldenData.h"
#include "LogCapture.h"
#include "NumberLists.h"

#include <QtTest>

#include <cmath>

namespace {

using Fixture = ModuleFixture<DutAcm>;

// The log checks count this exact text, so its wording and spelling must agree with what the
// module writes.
const QString kWarning =
    QStringLiteral("DutAcm::setMeasurementedDutLinParameters: measuremented or reference dut parameters is not valid");

// Builds a record with flat linear magnitudes, one value per frequency point. Mind the argument
// order: S21 comes before S12.
QVariantMap dut(const QVariantList& frequency, double s11, double s21, double s12, double s22)
{
    QVariantList a, b, c, d;
    for (int i = 0; i < frequency.size(); ++i) {
        a << s11;
        b << s21;
        c << s12;
        d << s22;
    }
    return {{"frequency", frequency}, {"S11amp", a}, {"S21amp", b}, {"S12amp", c}, {"S22amp", d}};
}

// Keys are copied unchanged, so the golden file must use the same names as dut() does.
QVariantMap goldenDut(const QJsonObject& record)
{
    QVariantMap map;
    for (const QString& key : record.keys())
        map.insert(key, jsonList(record.value(key)));
    return map;
}

} // namespace

class tst_DutAcm : public QObject
{
    Q_OBJECT

private slots:
    // With neither reference nor measurement the calculation succeeds and leaves an existing curve
    // alone.
    void nothingStoredIsConsistent()
    {
        Fixture f;
        f.module->plot("dut_reflection")->setData(0, {1, 2, 3});
        QVERIFY(f.module->calculateDutAcmParameters());
        QCOMPARE(f.series("dut_reflection", 0), QVector<double>({1, 2, 3}));
    }

    void storingTwiceKeepsOneRecord()
    {
        Fixture f;
        f.module->setMeasurementedDutLinParameters(0, 1, dut(list({1, 2, 3}), 0.1, 0.5, 0.5, 0.1));
        // The same port pair again replaces the earlier record, so the magnitudes left are 0.2 and
        // not 0.1.
        f.module->setMeasurementedDutLinParameters(0, 1, dut(list({1, 2, 3}), 0.2, 0.6, 0.6, 0.2));
        QCOMPARE(f.module->measurements().size(), 1);
        QCOMPARE(f.module->measurements().first().S11amp, QVector<double>(3, 0.2));
    }

    void equalGridsPointByPoint()
    {
        Fixture f;
        f.module->setReferenceDutLinParameters(0, 1, dut(list({1, 2, 3}), 0.1, 0.5, 0.25, 0.2));
        QVariantMap measured = dut(list({1, 2, 3}), 0.1, 0.5, 0.5, 0.3);
        // Against the reference 0.1 the differences are 0, 0.1 and 0.01, which give minus
        // infinity, -20 dB and -40 dB.
        measured["S11amp"] = list({0.1, 0.2, 0.11});
        f.module->setMeasurementedDutLinParameters(0, 1, measured);
        QVERIFY(f.module->calculateDutAcmParameters());

        const QVector<double> s11 = f.series("dut_reflection", 0);
        QCOMPARE(s11.size(), 3);
        // Checked apart from the rest because subtracting infinities gives NaN, which no tolerance
        // can accept.
        QVERIFY(std::isinf(s11[0]) && s11[0] < 0);
        COMPARE_VECTORS(s11.mid(1), QVector<double>({-20, -40}), 1e-12);
        COMPARE_VECTORS(f.series("dut_reflection", 1), QVector<double>(3, -20), 1e-12);
        COMPARE_VECTORS(f.series("dut_transmission", 0), QVector<double>(3, 0), 0);
        // S12 is 0.5 measured over 0.25 reference, a ratio of 2 or about +6.02 dB. The positive
        // sign fixes which of the two is divided by the other.
        COMPARE_VECTORS(f.series("dut_transmission", 1), QVector<double>(3, 20 * std::log10(2.0)), 1e-12);
    }

    void coarserReferenceIsInterpolated()
    {
        const QJsonObject g = golden("dut_numpy.json");
        QVERIFY(!g.isEmpty());
        // Four ports are needed because this test stores its records for ports 2 and 3.
        Fixture f({1, 2, 3}, 4);
        f.module->setReferenceDutLinParameters(2, 3, goldenDut(g.value("reference").toObject()));
        f.module->setMeasurementedDutLinParameters(2, 3, goldenDut(g.value("measured").toObject()));
        QVERIFY(f.module->calculateDutAcmParameters());
        const QJsonObject curves = g.value("curves").toObject();
        COMPARE_VECTORS(f.series("dut_reflection", 2), json(curves.value("S11")), 1e-9);
        COMPARE_VECTORS(f.series("dut_reflection", 3), json(curves.value("S22")), 1e-9);
        COMPARE_VECTORS(f.series("dut_transmission", 2), json(curves.value("S21")), 1e-9);
        COMPARE_VECTORS(f.series("dut_transmission", 3), json(curves.value("S12")), 1e-9);
        // No record names port 0, so it must not receive a curve.
        QVERIFY(f.series("dut_reflection", 0).isEmpty());
        // The stored reference keeps its own grid.
        QCOMPARE(f.module->references().first().frequency.size(), 5);
    }

    void inconsistentDataAreDropped_data()
    {
        QTest::addColumn<QVariantMap>("reference");
        QTest::addColumn<QVariantMap>("measured");
        QTest::addColumn<bool>("otherPair");
        QTest::addColumn<bool>("pass");

        const QVariantMap ref = dut(list({1, 2, 3}), 0.1, 0.5, 0.5, 0.1);
        QVariantMap missingKey = ref;
        missingKey.remove("S12amp");
        QVariantMap shortVector = ref;
        shortVector["S22amp"] = list({0.1, 0.1});
        // The measured grid {1, 3} ends exactly on the reference's ends, which still counts as
        // covered. Going beyond either end, to 3.5 or 0.5, is refused in the cases below.
        QTest::newRow("equal end frequencies") << ref << dut(list({1, 3}), 0.1, 0.5, 0.5, 0.1) << false << true;
        QTest::newRow("other port pair") << ref << ref << true << false;
        QTest::newRow("measured above the reference") << ref << dut(list({2, 3.5}), 0.1, 0.5, 0.5, 0.1) << false
                                                      << false;
        QTest::newRow("measured below the reference") << ref << dut(list({0.5, 3}), 0.1, 0.5, 0.5, 0.1) << false
                                                      << false;
        QTest::newRow("missing key") << ref << missingKey << false << false;
        QTest::newRow("magnitudes shorter than the grid") << ref << shortVector << false << false;
        QTest::newRow("reference not usable") << shortVector << ref << false << false;
    }

    void inconsistentDataAreDropped()
    {
        QFETCH(QVariantMap, reference);
        QFETCH(QVariantMap, measured);
        QFETCH(bool, otherPair);
        QFETCH(bool, pass);

        Fixture f({1, 2, 3}, 4);
        // Port 2 takes no part in the pair 0-1. Its curve shows that a failed calculation clears
        // the other ports too.
        f.module->plot("dut_transmission")->setData(2, {7, 7});
        f.module->setReferenceDutLinParameters(0, 1, reference);
        f.module->setMeasurementedDutLinParameters(otherPair ? 2 : 0, otherPair ? 3 : 1, measured);
        // Capturing starts after the records are stored, so the counted warning comes from the
        // calculation even though its text names the setter.
        LogCapture log;
        QCOMPARE(f.module->calculateDutAcmParameters(), pass);
        QCOMPARE(log.count(QtWarningMsg, kWarning), pass ? 0 : 1);
        if (pass) {
            // The curve follows the measured grid of two points, not the three points of the
            // reference.
            QCOMPARE(f.series("dut_reflection", 0).size(), 2);
            return;
        }
        QVERIFY(f.module->references().isEmpty());
        QVERIFY(f.module->measurements().isEmpty());
        QVERIFY(f.series("dut_transmission", 2).isEmpty());
        // Nothing stored any more: the next calculation has nothing to do.
        QVERIFY(f.module->calculateDutAcmParameters());
    }

    void differentRecordCounts()
    {
        Fixture f({1, 2, 3}, 4);
        const QVariantMap ref = dut(list({1, 2, 3}), 0.1, 0.5, 0.5, 0.1);
        f.module->setReferenceDutLinParameters(0, 1, ref);
        // The pair 2-3 has a reference but no measurement. That alone makes the calculation fail,
        // although the pair 0-1 matches.
        f.module->setReferenceDutLinParameters(2, 3, ref);
        f.module->setMeasurementedDutLinParameters(0, 1, ref);
        LogCapture log;
        QVERIFY(!f.module->calculateDutAcmParameters());
        QCOMPARE(log.count(QtWarningMsg, kWarning), 1);
    }

    void plotsWriteNoRows()
    {
        Fixture f;
        f.module->setLimit("dut_transmission",
                           QSharedPointer<AcmLimit>::create(list({1, 3, -0.5, 0.5}), f.data->frequency, 2));
        f.module->setReferenceDutLinParameters(0, 1, dut(list({1, 2, 3}), 0.1, 0.5, 0.5, 0.1));
        f.module->setMeasurementedDutLinParameters(0, 1, dut(list({1, 2, 3}), 0.2, 0.5, 0.5, 0.1));
        QVERIFY(f.module->calculateDutAcmParameters());
        // Updating with curves, clearing and updating without them would each be a chance to write
        // rows; the table must stay untouched while the limit line remains in the viewer.
        f.module->update();
        f.module->clear();
        f.module->update();
        QVERIFY(!f.data->resultTable->updated);
        QCOMPARE(f.viewers.value("dut_transmission")->Get().value("limits").toMap().value("2").toList(),
                 list({-0.5, -0.5, -0.5}));
    }
};

QTEST_APPLESS_MAIN(tst_DutAcm)

#include "tst_DutAcm.moc"
