/*
 * Checks the static helpers of IWaveguidesMaker that turn band records into a sorted list of edges
 * and convert numbers to and from text. They are called without a maker object or a document. The
 * edge tests compare comma-separated texts, so one string column can express a list of any length,
 * an empty one included.
 */
#include "IWaveguidesMaker.h"

#include <QtTest>

#include <cstdio>

namespace {

// The type is local to this test, so collectBandEdges has to accept it as a template argument.
struct Band
{
    double start;
    double stop;
};

// 17 significant digits tell any two different doubles apart, so a slightly wrong edge cannot hide
// behind rounding. An empty vector gives an empty text.
QString joined(const QVector<double>& values)
{
    QStringList texts;
    for (double value : values)
        texts << QString::number(value, 'g', 17);
    return texts.join(',');
}

QVector<Band> bands(const QVector<double>& edges)
{
    QVector<Band> result;
    // Takes the numbers two at a time; an unpaired last number would be dropped.
    for (int i = 0; i + 1 < edges.size(); i += 2)
        result.append({edges.at(i), edges.at(i + 1)});
    return result;
}

} // namespace

class tst_IWaveguidesMaker : public QObject
{
    Q_OBJECT

private slots:
    void collectBandEdges_data();
    void collectBandEdges();
    void sortBetween_data();
    void sortBetween();
    void joinNumbers();
    void formatNumberMatchesPrintf_data();
    void formatNumberMatchesPrintf();
    void readNumber_data();
    void readNumber();
};

void tst_IWaveguidesMaker::collectBandEdges_data()
{
    QTest::addColumn<QVector<double>>("records"); // start, stop pairs
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("edges");

    // 8500 ends one record and starts the next but appears once. 10, 1000 and 20000 are outside
    // the band, whose own limits are added.
    QTest::newRow("records across the band") << QVector<double>{10, 1000, 1000, 8500, 8500, 20000} << 8200.0
                                             << 12400.0 << "8200,8500,12400";
    QTest::newRow("no records") << QVector<double>{} << 8200.0 << 12400.0 << "8200,12400";
    QTest::newRow("record edges equal to the band's once")
        << QVector<double>{8200, 10000, 10000, 12400} << 8200.0 << 12400.0 << "8200,10000,12400";
    QTest::newRow("records outside the band add nothing")
        << QVector<double>{10, 100, 20000, 30000} << 8200.0 << 12400.0 << "8200,12400";
    // A single edge encloses no piece, which is how an empty waveguide band ends up without bands.
    QTest::newRow("low equal to high: one edge") << QVector<double>{10, 20000} << 8200.0 << 8200.0 << "8200";
    QTest::newRow("low above high: none") << QVector<double>{10, 20000} << 12400.0 << 8200.0 << "";
}

void tst_IWaveguidesMaker::collectBandEdges()
{
    QFETCH(QVector<double>, records);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, edges);
    QCOMPARE(joined(IWaveguidesMaker::collectBandEdges(bands(records), low, high)), edges);
}

void tst_IWaveguidesMaker::sortBetween_data()
{
    QTest::addColumn<QVector<double>>("edges");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    QTest::addColumn<QString>("result");

    // Sorted, the vector is 1, 3, 5, 9; the part from 3 to 5 stays, both ends included.
    QTest::newRow("cut to low and high") << QVector<double>{5, 1, 3, 9} << 3.0 << 5.0 << "3,5";
    QTest::newRow("whole vector") << QVector<double>{9, 1, 5} << 1.0 << 9.0 << "1,5,9";
    // A limit has to occur in the vector itself. 3 does not, so the result is empty, not the 5
    // that lies within the limits.
    QTest::newRow("low missing") << QVector<double>{5, 1, 9} << 3.0 << 5.0 << "";
    QTest::newRow("high missing") << QVector<double>{5, 1, 3} << 3.0 << 7.0 << "";
    QTest::newRow("high below low") << QVector<double>{5, 1, 3} << 5.0 << 3.0 << "";
}

void tst_IWaveguidesMaker::sortBetween()
{
    QFETCH(QVector<double>, edges);
    QFETCH(double, low);
    QFETCH(double, high);
    QFETCH(QString, result);
    // Works in place: edges is both the input and the result.
    IWaveguidesMaker::sortBetween(low, high, edges);
    QCOMPARE(joined(edges), result);
}

void tst_IWaveguidesMaker::joinNumbers()
{
    // The template argument is the count of numbers. A million needs seven digits, one more than
    // the format keeps, so it turns into exponent form.
    QCOMPARE(IWaveguidesMaker::joinNumbers<3>({8200, 0.5, 1000000}), QStringLiteral("8200,0.5,1e+06"));
    QCOMPARE(IWaveguidesMaker::joinNumbers<5>({2600, 3000, 201, 1000, -85}), QStringLiteral("2600,3000,201,1000,-85"));
}

// The texts the makers write must be those of C's "%.6g", which the test pages and other
// tools reading the configuration expect.
void tst_IWaveguidesMaker::formatNumberMatchesPrintf_data()
{
    QTest::addColumn<double>("value");
    for (double value : {0.0, 8200.0, 12400.5, 26500.5, 1234567.0, 1000000.0, 999999.5, 0.1, 0.0001, 0.00001234,
                         -85.0, -0.5, 1e-12, 123456.0, 3.14159265, 1e21, 40000.0, 12400.26, 1e-5})
        QTest::addRow("%.17g", value) << value;
    // A value exactly halfway between two six-digit texts.
    QTest::addRow("tie 1234565") << 1234565.0;
    // Six digits leave 12400.2 or 12400.3, equally far away: C picks the even 2, Qt the 3.
    QTest::addRow("tie 12400.25") << 12400.25;
}

void tst_IWaveguidesMaker::formatNumberMatchesPrintf()
{
    QFETCH(double, value);
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.6g", value);
    // The row names matter here: only those starting with "tie" are expected to differ. The
    // expectation must be set before the comparison, and a tie that matched would be reported as
    // an unexpected pass.
    if (QByteArray(QTest::currentDataTag()).startsWith("tie"))
        QEXPECT_FAIL("", "Qt rounds an exact tie away from zero, C to the even digit; the configuration texts "
                         "keep Qt's general format", Continue);
    QCOMPARE(IWaveguidesMaker::formatNumber(value), QString::fromLatin1(expected));
}

void tst_IWaveguidesMaker::readNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("decimal point") << "12.4" << 12.4;
    QTest::newRow("exponent") << "1e+06" << 1e6;
    // Text that is not a number reads as 0 and cannot be told from a real 0, so placeholders such
    // as MIN have to be replaced before reading.
    QTest::newRow("decimal comma is no number") << "12,4" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("text") << "MIN" << 0.0;
}

void tst_IWaveguidesMaker::readNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(IWaveguidesMaker::readNumber(text), value);
}

QTEST_APPLESS_MAIN(tst_IWaveguidesMaker)
#include "tst_IWaveguidesMaker.moc"
