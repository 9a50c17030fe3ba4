/*
 * Checks the two readers of the waveguide file: one finds the band for a device model and gives it
 * in MHz, the other turns the frequency range lists into the text of a calibration-kit table. Both
 * tests are data-driven and build their file in memory from the few elements a row needs.
 */
#include "WaveguidesFile.h"

#include "XmlFixtures.h"

#include <QtTest>

using namespace WaveguidesFile;

namespace {

// Each test fills only the section it reads and leaves the other empty. The root is called any, so
// the readers cannot depend on its name.
QDomDocument waveguides(const QString& ranges, const QString& frequencyRanges = QString())
{
    return parseXml("<any><WaveguidesRanges>" + ranges + "</WaveguidesRanges><FrequencyRanges>" + frequencyRanges
                    + "</FrequencyRanges></any>");
}

// Renders the numbers with 17 significant digits, enough to tell any two doubles apart, so a
// rounding error from the GHz conversion would show. No match gives an empty string.
QString range(const QString& model, const QDomDocument& file)
{
    const QDomDocument a = parseXml("<r><main><device_info><model>" + model + "</model></device_info></main></r>");
    QStringList numbers;
    for (double value : readWaveguideRange(a.documentElement().firstChildElement("main"), file))
        numbers << QString::number(value, 'g', 17);
    return numbers.join(',');
}

} // namespace

// The slots share their names with the tested functions and hide them inside the class. Calls
// therefore go through range(), outside the class, or name the namespace.
class tst_WaveguidesFile : public QObject
{
    Q_OBJECT

private slots:
    void readWaveguideRange_data();
    void readWaveguideRange();
    void buildWaveguideCalKitData_data();
    void buildWaveguideCalKitData();
};

void tst_WaveguidesFile::readWaveguideRange_data()
{
    QTest::addColumn<QString>("entries");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("range");

    // The text WGFlag is taken out of the element name before it is compared, so this entry
    // answers to WR90.
    const QString wr90 = "<WR90WGFlag><start>8.2</start><stop>12.4</stop></WR90WGFlag>";
    QTest::newRow("GHz to MHz") << wr90 << "WR90" << "8200,12400";
    // An XML name cannot begin with a digit, so a model such as 12 can only be written with the
    // marker in front.
    QTest::newRow("marker before a digit") << "<WGFlag12><start>1</start><stop>2</stop></WGFlag12>" << "12"
                                           << "1000,2000";
    QTest::newRow("marker inside") << "<AWGFlagB><start>1</start><stop>2</stop></AWGFlagB>" << "AB" << "1000,2000";
    // All matching entries are returned in file order, so a caller has to expect more than two
    // numbers.
    QTest::newRow("two entries: four numbers")
        << wr90 + "<WR90><start>8</start><stop>13</stop></WR90>" << "WR90" << "8200,12400,8000,13000";
    QTest::newRow("names compare exactly") << wr90 << "wr90" << "";
    QTest::newRow("no model") << wr90 << "" << "";
    // The edges are neither swapped nor rejected, so a caller cannot rely on start being the
    // smaller.
    QTest::newRow("start above stop kept as written")
        << "<WR90><start>12.4</start><stop>8.2</stop></WR90>" << "WR90" << "12400,8200";
    // The comma makes 8,2 unreadable and the stop is absent; both become 0, and the result still
    // has two numbers.
    QTest::newRow("unreadable edge is 0") << "<WR90><start>8,2</start></WR90>" << "WR90" << "0,0";
}

void tst_WaveguidesFile::readWaveguideRange()
{
    QFETCH(QString, entries);
    QFETCH(QString, model);
    QTEST(range(model, waveguides(entries)), "range");
}

void tst_WaveguidesFile::buildWaveguideCalKitData_data()
{
    QTest::addColumn<QString>("lists"); // FrequencyRanges children
    QTest::addColumn<QString>("device");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("rows");

    // The second item has its attributes in reverse order, which must not matter. The values
    // follow the edges in child order, whatever the children are called.
    const QString adjacent = "<General><i start='8000' stop='10000'><a>1.5</a><b>0.25</b></i>"
                             "<i stop='13000' start='10000'><a>2</a><b>0.5</b></i></General>";
    QTest::newRow("adjacent items") << adjacent << "" << 8200.0 << 12400.0
                                    << "[[8200,10000,1.5,0.25],[10000,12400,2,0.5]]";
    // Where items overlap, the later one holds: one row per sub-band.
    QTest::newRow("overlapping items")
        << "<General><x start='8000' stop='13000'><v>1</v></x><y start='9000' stop='11000'><v>2</v></y></General>"
        << "" << 8200.0 << 12400.0 << "[[8200,9000,1],[9000,11000,2],[11000,12400,1]]";
    // The edges of the hidden narrow item still split the band, and neighbouring rows with equal
    // values are not joined.
    QTest::newRow("later wide item over an earlier narrow one")
        << "<General><y start='9000' stop='11000'><v>2</v></y><x start='8000' stop='13000'><v>1</v></x></General>"
        << "" << 8200.0 << 12400.0 << "[[8200,9000,1],[9000,11000,1],[11000,12400,1]]";
    QTest::newRow("a sub-band inside no item gives no row")
        << "<General><i start='8000' stop='9000'><v>1</v></i><i start='9500' stop='13000'><v>2</v></i></General>"
        << "" << 8200.0 << 12400.0 << "[[8200,9000,1],[9500,12400,2]]";
    // The item's start splits the band at 9000. The part 8200-9000 lies outside the item and gives
    // no row.
    QTest::newRow("an item reaching partly into a sub-band does not cover it")
        << "<General><i start='9000' stop='13000'><v>1</v></i></General>" << "" << 8200.0 << 12400.0
        << "[[9000,12400,1]]";
    // The device list is used alone: General's split at 10000 does not appear in the result.
    QTest::newRow("a device list replaces General")
        << adjacent + "<ZN1120><i start='1' stop='20000'><v>7</v></i></ZN1120>" << "ZN1120" << 8200.0 << 12400.0
        << "[[8200,12400,7]]";
    QTest::newRow("the last device list wins")
        << adjacent + "<ZN><i start='1' stop='20000'><v>7</v></i></ZN><ZN><i start='1' stop='20000'><v>8</v></i></ZN>"
        << "ZN" << 8200.0 << 12400.0 << "[[8200,12400,8]]";
    QTest::newRow("another device keeps General") << adjacent + "<ZN1120/>" << "ZN1103" << 8200.0 << 12400.0
                                                  << "[[8200,10000,1.5,0.25],[10000,12400,2,0.5]]";
    // A band of no width gives an empty table, even though 9000 lies inside an item.
    QTest::newRow("min equal to max") << adjacent << "" << 9000.0 << 9000.0 << "[]";
    QTest::newRow("no General") << "" << "" << 8200.0 << 12400.0 << "[]";
    // The stop 3e6 is cut to the band's 2e6, large and tiny numbers are written with exponents,
    // and the unreadable x becomes 0 so that the row keeps its length.
    QTest::newRow("exponent edges read and written")
        << "<General><i start='1e+06' stop='3e6'><v>1e-7</v><w>x</w></i></General>" << "" << 1e6 << 2e6
        << "[[1e+06,2e+06,1e-07,0]]";
    QTest::newRow("comments are no items or values")
        << "<General><!-- a --><i start='8000' stop='13000'><!-- b --><v>1</v></i></General>" << "" << 8200.0
        << 12400.0 << "[[8200,12400,1]]";
}

void tst_WaveguidesFile::buildWaveguideCalKitData()
{
    QFETCH(QString, lists);
    QFETCH(QString, device);
    QFETCH(double, min);
    QFETCH(double, max);
    // The namespace is needed here: without it the name would mean this slot, which takes no
    // arguments.
    QTEST(WaveguidesFile::buildWaveguideCalKitData(waveguides(QString(), lists), device, min, max), "rows");
}

QTEST_APPLESS_MAIN(tst_WaveguidesFile)
#include "tst_WaveguidesFile.moc"
