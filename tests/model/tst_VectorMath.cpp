// The vector loops of the model's transcendental functions against the scalar library, on
// each instruction set the processor has.
#include "GoldenData.h"
#include "VectorMath.h"

#include <QtTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace {

const double Inf = std::numeric_limits<double>::infinity();
const double NaN = std::numeric_limits<double>::quiet_NaN();

using Vector = void (*)(const double*, double*, std::size_t, double);
using Scalar = double (*)(double, double);

// Reference for the vector loop of the same name, one element per call. The value comes first and
// the argument second, as Scalar requires, so both references fit one test column.
double log10Scaled(double x, double factor)
{
    return factor * std::log10(x);
}

double exp10Divided(double x, double divisor)
{
    return std::pow(10.0, x / divisor);
}

} // namespace

// addColumn and QFETCH look up a column's type in Qt's metatype system, so both function pointer
// types have to be declared to it.
Q_DECLARE_METATYPE(Vector)
Q_DECLARE_METATYPE(Scalar)

class tst_VectorMath : public QObject
{
    Q_OBJECT

private slots:
    void againstScalar_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<Vector>("vector");
        QTest::addColumn<Scalar>("scalar");
        QTest::addColumn<double>("argument");
        QTest::addColumn<QVector<double>>("edges");
        QTest::addColumn<double>("low");
        QTest::addColumn<double>("high");
        for (const QString& set : {QStringLiteral("avx2"), QStringLiteral("sse2")}) {
            // The edges take in zeros, infinities, a negative value, two subnormals (4.9e-324 is
            // the smallest double above zero) and 1.7e308 near the top of the range. The bounds
            // -300 and 300 are decimal exponents in this row, not inputs.
            QTest::addRow("log10, %s", qPrintable(set))
                << set << Vector(VectorMath::log10Scaled) << Scalar(log10Scaled) << 10.0
                << QVector<double>{0.0, -0.0, Inf, -Inf, NaN, -1.0, 1.0, 10.0, 4.9e-324, 1e-310, 1.7e308}
                << -300.0 << 300.0;
            // With a divisor of 20 the edges sit around the limits of double: 6160 / 20 = 308
            // stays finite, 7000 / 20 = 350 overflows to infinity, -6400 / 20 = -320 gives a
            // subnormal and -350 gives zero.
            QTest::addRow("exp10, %s", qPrintable(set))
                << set << Vector(VectorMath::exp10Divided) << Scalar(exp10Divided) << 20.0
                << QVector<double>{0.0, -0.0, Inf, -Inf, NaN, 20.0, -20.0, 7000.0, -7000.0, 6160.0, -6400.0}
                << -400.0 << 400.0;
        }
    }

    // Edge values give what the scalar function gives; values across the range agree to
    // the last bits; and a value's result is the same at any place in an array of any length.
    void againstScalar()
    {
        QFETCH(QString, set);
        QFETCH(Vector, vector);
        QFETCH(Scalar, scalar);
        QFETCH(double, argument);
        QFETCH(QVector<double>, edges);
        QFETCH(double, low);
        QFETCH(double, high);
        if (!VectorMath::selectInstructionSet(qPrintable(set)))
            QSKIP("the processor lacks this instruction set");
        QCOMPARE(QString::fromLatin1(VectorMath::instructionSet()), set);

        // The edges go in first, so out[e] is the result for edges[e]; the last loop relies on
        // that.
        std::vector<double> x(edges.cbegin(), edges.cend());
        std::mt19937_64 random(7);
        std::uniform_real_distribution<double> exponent(low, high);
        // An argument of 10.0 marks the log10 rows, whose inputs are powers of ten so that small
        // and large magnitudes are drawn alike. The fixed seed repeats the same inputs on each
        // run.
        for (int i = 0; i < 10001; ++i)
            x.push_back(argument == 10.0 ? std::pow(10.0, exponent(random)) : exponent(random));
        std::vector<double> out(x.size());
        vector(x.data(), out.data(), x.size(), argument);
        for (size_t i = 0; i < x.size(); ++i)
            QVERIFY2(same(out[i], scalar(x[i], argument), 1e-15),
                     qPrintable(QStringLiteral("%1: %2, expected %3")
                                    .arg(x[i], 0, 'g', 17).arg(out[i], 0, 'g', 17).arg(scalar(x[i], argument), 0, 'g', 17)));

        // In place, and each edge value alone and at every place of arrays of 1 to 9 values.
        std::vector<double> inPlace(x);
        vector(inPlace.data(), inPlace.data(), inPlace.size(), argument);
        // Bytes are compared because a NaN is unequal to itself and 0.0 == -0.0 would hide a lost
        // sign.
        QVERIFY(std::memcmp(inPlace.data(), out.data(), out.size() * sizeof(double)) == 0);
        for (int e = 0; e < edges.size(); ++e) {
            // An AVX2 register holds four doubles and an SSE2 register two, so these lengths cover
            // full registers as well as every size of remainder.
            for (size_t length = 1; length <= 9; ++length) {
                for (size_t place = 0; place < length; ++place) {
                    std::vector<double> in(length, 2.5), result(length);
                    in[place] = edges[e];
                    vector(in.data(), result.data(), length, argument);
                    QVERIFY(std::memcmp(&result[place], &out[size_t(e)], sizeof(double)) == 0);
                }
            }
        }
    }

    void cleanupTestCase() { VectorMath::selectInstructionSet("avx2"); }
};

QTEST_APPLESS_MAIN(tst_VectorMath)
#include "tst_VectorMath.moc"
