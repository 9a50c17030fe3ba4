#include "SimErrorModel.h"
#include "SimNetwork.h"

#include <QtTest>

Q_DECLARE_METATYPE(SimSMatrix)

// The measurement model and its correction, checked against the textbook form of the
// forward measurement (a one-port error box looking into the device, whose far side sees the
// load match) and against each other: correcting what was measured must give the device back.
class tst_SimNetwork : public QObject
{
    Q_OBJECT
private slots:
    void twoPortRoundTrip_data();
    void twoPortRoundTrip();
    void onePortRoundTrip();
};

namespace {
// Raw, uncorrected terms of a port pair, as the simulated hardware has them at 2 GHz.
void hardwareTerms(SimPathTerms *forward, SimPathTerms *reverse)
{
    const SimErrorModel model(7, 3e9);
    const double f = 2e9;
    auto path = [&](int r, int s) {
        SimPathTerms t;
        t.ed = model.term(SimTerm::ED, s, s, f, false);
        t.es = model.term(SimTerm::ES, s, s, f, false);
        t.er = model.term(SimTerm::ER, s, s, f, false);
        t.el = model.term(SimTerm::EL, r, s, f, false);
        t.et = model.term(SimTerm::ET, r, s, f, false);
        t.ex = model.term(SimTerm::EX, r, s, f, false);
        return t;
    };
    *forward = path(2, 1);
    *reverse = path(1, 2);
}

void compareComplex(SimComplex actual, SimComplex expected, double tolerance)
{
    if (std::abs(actual - expected) > tolerance) {
        QFAIL(qPrintable(QStringLiteral("(%1, %2) differs from (%3, %4)")
                             .arg(actual.real(), 0, 'g', 15).arg(actual.imag(), 0, 'g', 15)
                             .arg(expected.real(), 0, 'g', 15).arg(expected.imag(), 0, 'g', 15)));
    }
}
} // namespace

void tst_SimNetwork::twoPortRoundTrip_data()
{
    QTest::addColumn<SimSMatrix>("device");
    const SimComplex j(0, 1);
    QTest::newRow("thru") << SimSMatrix{0.0, -j, -j, 0.0};
    QTest::newRow("20 dB attenuator, mismatched") << SimSMatrix{0.05 + 0.02 * j, 0.1 * j, 0.1 * j, -0.03};
    QTest::newRow("non-reciprocal amplifier") << SimSMatrix{0.3 - 0.1 * j, 3.0 + j, 0.01, -0.2 * j};
    QTest::newRow("open and short, isolated") << SimSMatrix{1.0, 0.0, 0.0, -1.0};
}

void tst_SimNetwork::twoPortRoundTrip()
{
    QFETCH(SimSMatrix, device);
    SimPathTerms f, r;
    hardwareTerms(&f, &r);

    SimSMatrix measured;
    SimNetwork::measureForward(device, f, &measured.s11, &measured.s21);
    const SimSMatrix flipped{device.s22, device.s12, device.s21, device.s11};
    SimNetwork::measureForward(flipped, r, &measured.s22, &measured.s12);

    // Forward: the device terminated by the load match reflects gammaIn into the source's
    // error box; the transmitted wave also bounces off the source match.
    const SimComplex gammaIn = device.s11 + device.s12 * device.s21 * f.el / (1.0 - device.s22 * f.el);
    compareComplex(measured.s11, f.ed + f.er * gammaIn / (1.0 - f.es * gammaIn), 1e-12);
    compareComplex(measured.s21, f.ex + f.et * device.s21 / ((1.0 - f.es * gammaIn) * (1.0 - device.s22 * f.el)), 1e-12);

    const SimSMatrix corrected = SimNetwork::correctTwoPort(measured, f, r);
    compareComplex(corrected.s11, device.s11, 1e-9);
    compareComplex(corrected.s21, device.s21, 1e-9);
    compareComplex(corrected.s12, device.s12, 1e-9);
    compareComplex(corrected.s22, device.s22, 1e-9);
}

void tst_SimNetwork::onePortRoundTrip()
{
    SimPathTerms f, r;
    hardwareTerms(&f, &r);
    for (const SimComplex gamma : {SimComplex(1, 0), SimComplex(-1, 0), SimComplex(0, 0), SimComplex(0.2, -0.6)}) {
        const SimComplex measured = SimNetwork::measureReflection(f, gamma);
        compareComplex(SimNetwork::correctReflection(f, measured), gamma, 1e-12);
    }
    // A load reads as the directivity alone.
    compareComplex(SimNetwork::measureReflection(f, 0), f.ed, 0);
}

QTEST_APPLESS_MAIN(tst_SimNetwork)
#include "tst_SimNetwork.moc"
