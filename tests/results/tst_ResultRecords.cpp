#include "GoldenData.h"
#include "PointSOLT1.h"
#include "ShortMeasurement.h"
#include "ShortReference.h"

#include <QtTest>

class tst_ResultRecords : public QObject
{
    Q_OBJECT

private slots:
    // The linear magnitude is worked out once per setting of mgLinStale: whoever writes mg
    // must set the flag, and a reader that changed mg without it still gets the cached values.
    void linearMagnitudeIsCached()
    {
        ShortReference r;
        r.mg = {0.0, -20.0, 6.0};
        r.mgLinStale = true;
        COMPARE_VECTORS(r.linearMagnitude(), QVector<double>({1.0, 0.1, std::pow(10.0, 0.3)}), 1e-15);
        QVERIFY(!r.mgLinStale);

        r.mg = {-40.0};
        COMPARE_VECTORS(r.linearMagnitude(), QVector<double>({1.0, 0.1, std::pow(10.0, 0.3)}), 1e-15);
        r.mgLinStale = true;
        COMPARE_VECTORS(r.linearMagnitude(), QVector<double>({0.01}), 1e-15);
    }

    void defaultRecords()
    {
        const PointSOLT1<double> p;
        QCOMPARE(p.hasFreq, false);
        QCOMPARE(p.freq, 0.0);
        QCOMPARE(p.hasIndex, false);
        QCOMPARE(p.index, 0);

        ShortReference r;
        QVERIFY(!r.mgLinStale);
        QVERIFY(r.linearMagnitude().isEmpty());

        ShortMeasurement m;
        m.S11_smith = {{1, 2}};
        m.S11_max_smith = {{3, 4}};
        m.S11mg = {-1};
        m.S11ph = {90};
        m.clear();
        QVERIFY(m.S11_smith.isEmpty() && m.S11_max_smith.isEmpty() && m.S11mg.isEmpty() && m.S11ph.isEmpty());
    }

    // Signals carrying worst points are connected by signature strings: the names must resolve.
    void pointsAreMetaTypes()
    {
        registerPointSOLT1MetaTypes();
        const int vectorType = QMetaType::type(QMetaObject::normalizedType("QVector<PointSOLT1<double>>"));
        QVERIFY(vectorType != QMetaType::UnknownType);
        QVERIFY(QMetaType::type("PointSOLT1<double>") != QMetaType::UnknownType);

        PointSOLT1<double> p;
        p.ed = -40;
        p.es = -35;
        p.er = -35;
        p.hasFreq = true;
        p.freq = 1.5e9;
        const QVariant v = QVariant::fromValue(QVector<PointSOLT1<double>>{p, {}});
        QCOMPARE(v.userType(), vectorType);
        const auto back = v.value<QVector<PointSOLT1<double>>>();
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[0].es, -35.0);
        QCOMPARE(back[0].freq, 1.5e9);
        QCOMPARE(back[1].hasFreq, false);
    }
};

QTEST_APPLESS_MAIN(tst_ResultRecords)
#include "tst_ResultRecords.moc"
