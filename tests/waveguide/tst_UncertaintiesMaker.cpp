/*
 * Tests that UncertaintiesMaker cuts a table in an item's config to the waveguide band and fills
 * in the calibration-kit parameters. Each case builds a configuration around one table, runs the
 * maker on it with an empty second report, and compares the whole item as text. Comparing the item
 * and not just the table also catches unwanted changes to its neighbours.
 */
#include "UncertaintiesMaker.h"

#include "XmlFixtures.h"

#include <QtTest>

namespace {

// The band and the kit rows stand in main, where the maker finds them. The text MIN is not a
// number, so it shows whether min_freq is left alone. The first arg fills %1; the second takes
// both strings at once, so a percent mark inside the table text could not be mistaken for a place
// to fill.
QDomDocument configWith(double max, const QString& table, const QString& text)
{
    return parseXml(QString("<report><main><waveguide_min>8200</waveguide_min><waveguide_max>%1</waveguide_max>"
                            "<waveguide_cal_kit_data>[[8200,12400,-40,-35,-38,0.1,0.05]]</waveguide_cal_kit_data>"
                            "</main><item idd='Uncertainties'><config><min_freq>MIN</min_freq><%2>%3</%2>"
                            "<calibration-kit-parameters-table>[[1,2,3]]</calibration-kit-parameters-table></config>"
                            "<waveguide_config/></item></report>")
                        .arg(max)
                        .arg(table, text));
}

} // namespace

class tst_UncertaintiesMaker : public QObject
{
    Q_OBJECT

private slots:
    void tables_data();
    void tables();
};

// Each table cut to the waveguide band; the residual parameters become the waveguide's
// calibration-kit rows, and nothing else changes.
void tst_UncertaintiesMaker::tables_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cut");

    QTest::newRow("frequency counter") << "frequency-counter-table" << 12400.0 << "[[0.3,20000,0.5]]"
                                       << "[[8200,12400,0.5]]";
    QTest::newRow("attenuator, blanks after commas")
        << "attenuator-table" << 12400.0 << "[[300, 9000, 0.01, 0.05, 0.3],[9000, 26500, 0.02, 0.08, 0.5]]"
        << "[[8200,9000,0.01,0.05,0.3],[9000,12400,0.02,0.08,0.5]]";
    // Both rows cover the whole band and their edges lie outside it, so nothing splits the result
    // and one row remains.
    QTest::newRow("the later covering row wins") << "power-meter-table" << 12400.0
                                                 << "[[0.3,20000,0.1],[8000,13000,0.2]]" << "[[8200,12400,0.2]]";
    // No row covers 9000-10000. The band is still written without a hole, as a row of its own with
    // the values 0.01 and 1 from below, and is not merged with its neighbour.
    QTest::newRow("a gap takes the row before")
        << "short-table" << 12400.0 << "[[300,9000,0.01,1],[10000,20000,0.02,2]]"
        << "[[8200,9000,0.01,1],[9000,10000,0.01,1],[10000,12400,0.02,2]]";
    // The number of values belongs to the kind of table: three for this one, so two zeros are
    // added. The frequency counter below has one, so its 7 is dropped.
    QTest::newRow("a short row reads 0") << "calibration-kit-table" << 12400.0 << "[[300,20000,0.5]]"
                                         << "[[8200,12400,0.5,0,0]]";
    QTest::newRow("extra numbers are dropped") << "frequency-counter-table" << 12400.0 << "[[300,20000,0.5,7]]"
                                               << "[[8200,12400,0.5]]";
    // A band of no width, 8200 to 8200, gives an empty list and not a row with equal edges.
    QTest::newRow("min equal to max") << "power-meter-table" << 8200.0 << "[[0.3,20000,0.1]]" << "[]";
    QTest::newRow("no rows") << "power-meter-table" << 12400.0 << "[]" << "[]";
}

void tst_UncertaintiesMaker::tables()
{
    QFETCH(QString, table);
    QFETCH(double, max);
    QFETCH(QString, text);
    QFETCH(QString, cut);
    QDomDocument a = configWith(max, table, text);
    QDomDocument b = parseXml("<report/>");
    UncertaintiesMaker().make(a, b);
    // The edited document is saved without added white space and parsed again, so the check sees
    // what a reader of the saved text would get. In the expected item waveguide_config is gone as
    // well.
    const QString item = compactXml(parseXml(a.toString(-1)).documentElement().firstChildElement("item"));
    QCOMPARE(item, QString("<item idd=\"Uncertainties\"><config><min_freq>MIN</min_freq><%1>%2</%1>"
                           "<calibration-kit-parameters-table>[[8200,12400,-40,-35,-38,0.1,0.05]]"
                           "</calibration-kit-parameters-table></config></item>")
                       .arg(table, cut));
}

QTEST_APPLESS_MAIN(tst_UncertaintiesMaker)
#include "tst_UncertaintiesMaker.moc"
