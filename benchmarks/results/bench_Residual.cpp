/*
 * Times two calls on a Residual block whose plots are attached, so the cost of updating the plots
 * is part of the figure. Both benchmarks build the same measurement information, attach five plots
 * and set the bands of all five terms before the clock starts. Inside the loop they alternate
 * between two different inputs, because repeating one would measure an update in which nothing
 * changes. The noise comes from a generator with a fixed seed.
 */
#include "BenchMain.h"
#include "Residual.h"
#include "VNAPlot.h"
#include "VNATableResultV2.h"

#include <QtTest>

#include <complex>
#include <random>

// The residual block at 16,001 points with ten bands per term and viewers attached. Goals
// in a release build: the five band lists of a set-up under 30 ms each, one calibration
// (three traces, the worst points and their hand-over) under 30 ms.
class bench_Residual : public QObject
{
    Q_OBJECT

    using ComplexVector = QVector<std::complex<double>>;
    static constexpr int Points = 16001;
    static constexpr int BandCount = 10;
    // The five terms of the block; the list drives both the common band set-up and the rows of
    // setBands_data().
    const QStringList keys{"ED", "ES", "EL", "ER", "ET"};

    std::mt19937 gen{16001};

    // Complex noise with independent real and imaginary parts around offset. The error terms
    // scatter around 0; the tracking terms are passed an offset of 1.0, so they stay near one.
    ComplexVector random(double scale, std::complex<double> offset = 0.0)
    {
        std::normal_distribution<double> normal(0.0, scale);
        ComplexVector v(Points);
        for (auto& z : v)
            z = offset + std::complex<double>(normal(gen), normal(gen));
        return v;
    }

    // 10 MHz to 26.5 GHz in MHz, residual parameters and both kits over the whole grid.
    BaseInfo information() const
    {
        BaseInfo info;
        for (int i = 0; i < Points; ++i)
            info.vector_frequency << 10.0 + i * (26500.0 - 10.0) / (Points - 1);
        info.count_points = Points;
        info.count_ports = 2;
        info.table_result = QSharedPointer<VNATableResultV2>::create();
        QStringList rows;
        // Makes 50 row keys, from residual_directivity_0 to residual_transmission_9, one for each
        // term and band.
        for (const char* name : {"residual_directivity", "residual_source_match", "residual_load_match",
                                 "residual_reflection", "residual_transmission"}) {
            for (int b = 0; b < BandCount; ++b)
                rows << QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(b);
        }
        info.table_result->registerRows(rows);
        QVariantList parameters;
        QVariantList reflection;
        QVariantList tracking;
        const Bands b = bands();
        for (int k = 0; k < BandCount; ++k) {
            // The list is flat: start, stop, then ColumnCount values for each band, in the order
            // fromList receives them. Band 3 runs from 7957 to 10606 with 0.013 in every column, a
            // reflection value of 35 and a tracking value of 0.08.
            parameters << b.bandStart(k) << b.bandStop(k);
            for (int c = 0; c < BandColumns::ColumnCount; ++c)
                parameters << 0.01 + 0.001 * k;
            reflection << b.bandStart(k) << b.bandStop(k) << 38.0 - k;
            tracking << b.bandStart(k) << b.bandStop(k) << 0.05 + 0.01 * k;
        }
        info.residual_parameters = BandColumns::fromList(parameters);
        // The first three arguments share the reflection list and the last two the tracking list;
        // the reference kit is then an exact copy of the user's.
        info.user_calibration_kit = CalKitBands(reflection, reflection, reflection, tracking, tracking);
        info.ref_calibration_kit = info.user_calibration_kit;
        return info;
    }

    // Ten adjoining bands of 2649 MHz: 10 + 10 * 2649 = 26500, so they end exactly where the sweep
    // does.
    Bands bands() const
    {
        Bands b;
        for (int k = 0; k < BandCount; ++k)
            b.append(10.0 + k * 2649.0, 10.0 + (k + 1) * 2649.0);
        return b;
    }

    // Owns one plot for each term. The benchmarks keep it in a local variable, so the plots exist
    // for the whole timed loop whatever the block itself holds on to.
    struct Viewers
    {
        QSharedPointer<VNAPlot> ed = QSharedPointer<VNAPlot>::create();
        QSharedPointer<VNAPlot> es = QSharedPointer<VNAPlot>::create();
        QSharedPointer<VNAPlot> el = QSharedPointer<VNAPlot>::create();
        QSharedPointer<VNAPlot> er = QSharedPointer<VNAPlot>::create();
        QSharedPointer<VNAPlot> et = QSharedPointer<VNAPlot>::create();
    };

    void bind(Residual& r, const Viewers& v) const
    {
        r.setLoadMatchPlot(v.el);
        r.setPlots(v.ed, v.es, v.er, v.et);
    }

private slots:
    // One setBands per term on a block that already holds traces of both ports.
    void setBands_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString& key : keys)
            QTest::newRow(qPrintable(key)) << key;
    }
    void setBands()
    {
        QFETCH(QString, key);
        const BaseInfo info = information();
        Residual r(info, nullptr);
        const Viewers viewers;
        bind(r, viewers);
        // All terms get their bands first, so the timed call replaces one list in a complete
        // set-up.
        for (const QString& k : keys)
            r.setBands(k, bands());
        // Both ports receive user and reference data for every term, which gives the timed
        // setBands() traces to work on.
        for (int port = 0; port < 2; ++port) {
            const OnePortCalibration user(random(0.01), random(0.02), random(0.05, 1.0));
            r.setCalibration(port, user, OnePortCalibration(random(0.01), random(0.02), random(0.05, 1.0)));
            r.setLoadMatch(port, random(0.02), random(0.02));
            r.setET(port, random(0.05, 1.0), random(0.05, 1.0));
        }
        // Differs from bands() only in the end of the first band, 2660 instead of 2659: enough to
        // make the lists unequal while the amount of work stays practically the same.
        Bands alternate = bands();
        alternate.bands[0].second += 1.0;
        // Starts false so that the first timed call passes alternate, as bands() is what the
        // set-up has just installed.
        bool flip = false;
        QBENCHMARK {
            // A list equal to the last would leave the viewers' lines unchanged.
            r.setBands(key, flip ? bands() : alternate);
            flip = !flip;
        }
    }

    void setCalibration()
    {
        Residual r(information(), nullptr);
        const Viewers viewers;
        bind(r, viewers);
        for (const QString& k : keys)
            r.setBands(k, bands());
        // Both user sets and the reference are generated before the loop, which keeps the random
        // numbers out of the timing.
        const OnePortCalibration users[] = {OnePortCalibration(random(0.01), random(0.02), random(0.05, 1.0)),
                                            OnePortCalibration(random(0.01), random(0.02), random(0.05, 1.0))};
        const OnePortCalibration reference(random(0.01), random(0.02), random(0.05, 1.0));
        int n = 0;
        QBENCHMARK {
            // Alternating user terms: every call changes the traces the viewers hold.
            r.setCalibration(0, users[n++ % 2], reference);
        }
    }
};

TESSARA_BENCH_MAIN(QCoreApplication, bench_Residual)
#include "bench_Residual.moc"
