/*
 * Writes small Touchstone files, or opens shared ones, loads them with LoadFromPath and compares
 * what GetAll returns with known numbers. The small files pin down the option line and the syntax
 * of a data line; the shared files are checked at chosen points, and then against reference values
 * from scikit-rf in each unit and format. A loader keeps the numbers of its last file together
 * with that file's unit, format, parameter and reference, and GetAll converts them on request.
 */
#include "GoldenData.h"
#include "LoadFileTestTools.h"
#include "TestFiles.h"
#include "VNALoadFile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

namespace {

// The macro has to expand to a string literal, because it is joined with the slash at compile
// time.
const QString dataDir = QStringLiteral(TESSARA_TEST_DATA_DIR "/");
// Indexed by the loader's unit codes, 1 for Hz to 4 for GHz. Entry 0 is padding and must not be
// used as a divisor.
const double hzPerUnit[] = {0, 1, 1e3, 1e6, 1e9};

// A key that is absent from the map gives an invalid variant and so an empty vector. The tests for
// dropped lines rely on that.
QVector<double> doubles(const QVariant& list)
{
    QVector<double> result;
    for (const QVariant& v : list.toList())
        result.append(v.toDouble());
    return result;
}

// The angle in (-180, 180].
double wrapped(double degrees)
{
    // fmod keeps the sign and leaves a value between -360 and 360, so one correction is enough:
    // -190 becomes 170, -180 becomes 180, and 540 becomes 180 and stays there.
    double a = std::fmod(degrees, 360.0);
    if (a <= -180)
        a += 360;
    else if (a > 180)
        a -= 360;
    return a;
}

} // namespace

// Touchstone files: the option line, the numbers of a data line, the shared files that other
// programs and an analyzer wrote, and what scikit-rf reads from them.
class tst_VNALoadFileTouchstone : public QObject
{
    Q_OBJECT

    QTemporaryDir dir;

    // Loads `data` as the file `name` through the dialog form.
    int load(VNALoadFile& loader, const QByteArray& data, const QString& name = QStringLiteral("t.s2p"))
    {
        // The suffix matters: a line of an .s1p file has three numbers, a line of an .s2p file
        // nine. Repeated calls with the default name overwrite the same file.
        const QString path = dir.path() + QLatin1Char('/') + name;
        writeTestFile(path, data);
        return loader.LoadFromPath(QStringLiteral("s1p;s2p"), 1, 2, path);
    }

private slots:
    void optionLine_data()
    {
        // Unit codes run from 1 for Hz to 4 for GHz, the parameters S, Y and Z are 1, 2 and 3, and
        // the formats DB, MA and RI are 0, 1 and 2. What a line leaves out is GHz, S, MA and 50.
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<int>("format");
        QTest::addColumn<double>("reference");
        QTest::addRow("GHz S MA R 50") << QByteArray("# GHz S MA R 50") << 2 << 4 << 1 << 1 << 50.0;
        QTest::addRow("lower-case parameter") << QByteArray("# Hz s ri R 50") << 2 << 1 << 1 << 2 << 50.0;
        QTest::addRow("lower-case k") << QByteArray("# kHz S MA R 50") << 2 << 2 << 1 << 1 << 50.0;
        QTest::addRow("no reference") << QByteArray("# MHz S DB") << 2 << 3 << 1 << 0 << 50.0;
        QTest::addRow("no fields") << QByteArray("#") << 2 << 4 << 1 << 1 << 50.0;
        // Case, tabs and order do not matter, but R takes the token after it as its value: 75 is
        // the reference, db the format, z the parameter and hZ the unit.
        QTest::addRow("fields in another order") << QByteArray("#\tR 75\tdb z\thZ") << 2 << 1 << 3 << 0 << 75.0;
        QTest::addRow("Y parameter alone") << QByteArray("# Y") << 2 << 4 << 2 << 1 << 50.0;
        // A complex reference does not refuse the line; the value reported is the plain number 50.
        QTest::addRow("complex reference") << QByteArray("# GHz S RI R (50+50j)") << 2 << 4 << 1 << 2 << 50.0;
        QTest::addRow("trailing comment") << QByteArray("# MHZ S DB R 50 ! written by hand") << 2 << 3 << 1 << 0 << 50.0;
        QTest::addRow("unknown word") << QByteArray("# GHz S MA R 50 extra") << -4 << 4 << 1 << 1 << 50.0;
        // After the refusal the unit reported is the default GHz.
        QTest::addRow("unknown unit") << QByteArray("# THz S MA R 50") << -4 << 4 << 1 << 1 << 50.0;
    }
    void optionLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, result);
        QFETCH(int, units);
        QFETCH(int, parameter);
        QFETCH(int, format);
        QFETCH(double, reference);
        VNALoadFile loader(nullptr);
        // One row stands before the option line and one after it. An accepted line gives 2; a
        // refused one ends the reading with -4, so the last row is not loaded.
        QCOMPARE(load(loader, "1 2 3 4 5 6 7 8 9\n" + line + "\n10 2 3 4 5 6 7 8 9\n"), result);
        QCOMPARE(loader.getFreqUnits(), units);
        QCOMPARE(loader.getParameter(), parameter);
        QCOMPARE(loader.getFormat(), format);
        QCOMPARE(loader.getReference(), reference);
        // The rows before a refused option line stay.
        QCOMPARE(loader.GetAll(1, format).value("S11amp").toList().size(), result < 0 ? 1 : result);
    }

    // A later option line governs every row; a file without one starts from the defaults,
    // whatever the file before it said.
    void optionLineGovernsTheWholeFile()
    {
        VNALoadFile loader(nullptr);
        QCOMPARE(load(loader, "# Hz S RI R 50\n1 0 1\n", "a.s1p"), 1);
        // The option line comes after both rows and still applies to them: 1 and 2 are MHz, or 1e6
        // and 2e6 Hz. The file before had said Hz and RI.
        QCOMPARE(load(loader, "1 0.5 90\n2 0.5 90\n# MHz S MA R 50\n", "b.s1p"), 2);
        QVariantMap all = loader.GetAll(1, 2);
        QCOMPARE(doubles(all.value("frequency")), QVector<double>({1e6, 2e6}));
        // In format 2 the ph column holds the imaginary part: 0.5 at 90 degrees is 0.5 sin 90 =
        // 0.5. The small tolerance allows for rounding in the conversion.
        QVERIFY(std::abs(all.value("S11ph").toList().at(1).toDouble() - 0.5) < 1e-15);

        // With no option line the 3 is in GHz, which gives 3000 MHz, although the previous file
        // had set MHz.
        QCOMPARE(load(loader, "3 0.5 90\n", "c.s1p"), 1);
        QCOMPARE(loader.getFreqUnits(), 4);
        QCOMPARE(loader.getFormat(), 1);
        all = loader.GetAll(3, 1);
        QCOMPARE(doubles(all.value("frequency")), QVector<double>({3000}));
        QCOMPARE(doubles(all.value("S11amp")), QVector<double>({0.5}));
    }

    void dataLine_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QVector<double>>("values");
        const QVector<double> none;
        QTest::addRow("nine numbers") << QByteArray("1 2 3 4 5 6 7 8 9") << 1 << QVector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::addRow("eight numbers") << QByteArray("1 2 3 4 5 6 7 8") << 0 << none;
        // A line with too many numbers is dropped whole instead of being cut to nine.
        QTest::addRow("ten numbers") << QByteArray("1 2 3 4 5 6 7 8 9 10") << 0 << none;
        QTest::addRow("empty line") << QByteArray("") << 0 << none;
        QTest::addRow("blanks only") << QByteArray(" \t ") << 0 << none;
        // A comma counts as a decimal point here, so 1,5 is 1.5. Exponents in either case, a
        // leading sign and a missing leading zero are read as well.
        QTest::addRow("number syntax") << QByteArray("1,5 1e9 .5 -.5 1.0E9 +2 1E-3 -0 7")
                                       << 1 << QVector<double>{1.5, 1e9, 0.5, -0.5, 1e9, 2, 1e-3, 0, 7};
        QTest::addRow("trailing comment") << QByteArray("1 2 3 4 5 6 7 8 9 ! row 42") << 1
                                          << QVector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::addRow("tabs and indent") << QByteArray("\t  1\t2 3\t4 5 6 7 8 9\t") << 1
                                         << QVector<double>{1, 2, 3, 4, 5, 6, 7, 8, 9};
        QTest::addRow("a word") << QByteArray("1 2 3 4 5 6 7 8 x9") << 0 << none;
        // The text nan can be read as a double, but the line is dropped because its value is not
        // finite.
        QTest::addRow("not finite") << QByteArray("1 2 3 4 5 6 7 8 nan") << 0 << none;
        // A line in brackets is passed over like other lines that are not nine numbers: the result
        // is 0 rows and not an error code.
        QTest::addRow("keyword line") << QByteArray("[Number of Ports] 2") << 0 << none;
    }
    void dataLine()
    {
        QFETCH(QByteArray, line);
        QFETCH(int, rows);
        QFETCH(QVector<double>, values);
        VNALoadFile loader(nullptr);
        // Hz and RI are used for both writing and asking, so the numbers come back as they were
        // typed.
        QCOMPARE(load(loader, "# Hz S RI R 50\n" + line + "\n"), rows);
        const QVariantMap all = loader.GetAll(1, 2);
        // This is the order of the numbers in a two-port line, where S21 comes before S12. Joining
        // the columns in this order rebuilds the line.
        const QStringList names{"frequency", "S11amp", "S11ph", "S21amp", "S21ph", "S12amp", "S12ph", "S22amp", "S22ph"};
        QVector<double> got;
        for (const QString& name : names)
            got += doubles(all.value(name));
        QCOMPARE(got, values);
    }

    // The shared files with the point counts and values their sources give.
    void sharedFiles_data()
    {
        // The index is the zero-based point to look at. First and second are the amp and ph values
        // there, in the file's own format: dB or magnitude with degrees, or real and imaginary
        // part.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("points");
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("key");
        QTest::addColumn<double>("frequencyHz");
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addRow("ex_8: single point, no final newline") << "ex_8.s1p" << 1 << 1 << 0 << "S11" << 2e6 << 0.894 << -12.136;
        QTest::addRow("ex_13: RI") << "ex_13.s2p" << 3 << 2 << 0 << "S21" << 1e9 << -0.0003 << -0.0021;
        // A lone # means GHz and MA, so the 2 in the file is 2e9 Hz. The rows of the noise block
        // hold five numbers, not nine, and do not count as points.
        QTest::addRow("ex_18: empty option line, noise block") << "ex_18.s2p" << 2 << 1 << 0 << "S12" << 2e9 << 0.04 << 76.0;
        QTest::addRow("ex_18: S22 at 22 GHz") << "ex_18.s2p" << 2 << 1 << 1 << "S22" << 22e9 << 0.56 << -85.0;
        QTest::addRow("analyzer: indented HZ dB") << "RS_ZVR_1.20_beta_f.s2p" << 1 << 0 << 0 << "S22" << 1e3 << -0.00004 << -100.004;
        QTest::addRow("vendor: measured dB") << "LFCN-2352+_Plus25degC.s2p" << 2006 << 0 << 2005 << "S21" << 50e9 << -10.07071 << 38.53254;
        QTest::addRow("tabs, upper-case suffix") << "Clarity_example.S2P" << 40 << 2 << 39 << "S11" << 2e9 << 0.077057220348493 << 0.0170271390214184;
        QTest::addRow("DC point kept") << "short_10ps_dc_40g.s1p" << 5 << 2 << 0 << "S11" << 0.0 << 1.0 << 0.0;
        QTest::addRow("delay at 10 GHz") << "short_10ps_dc_40g.s1p" << 5 << 2 << 1 << "S11" << 1e10 << -0.30901699437494734 << 0.9510565162951536;
        QTest::addRow("comment after every line") << "ro,1.s1p" << 201 << 2 << 0 << "S11" << 500e9 << 0.04771157387 << -0.205878949771;
        QTest::addRow("lower-case option line") << "ntwk1.s2p" << 91 << 2 << 0 << "S21" << 1e9 << 0.926746562 << -0.170089428;
        QTest::addRow("complex reference") << "simple_touchstone.s2p" << 2 << 2 << 1 << "S22" << 1.1e9 << 15.0 << 16.0;
    }
    void sharedFiles()
    {
        QFETCH(QString, name);
        QFETCH(int, points);
        QFETCH(int, format);
        QFETCH(int, index);
        QFETCH(QString, key);
        QFETCH(double, frequencyHz);
        QFETCH(double, first);
        QFETCH(double, second);
        VNALoadFile loader(nullptr);
        QCOMPARE(loader.LoadFromPath("s1p;s2p", 1, 2, dataDir + "touchstone/" + name), points);
        QCOMPARE(loader.getFormat(), format);
        // Asking in the file's own format leaves the values unconverted, which allows the tight
        // tolerance of 1e-12. Only the frequencies are turned into Hz.
        const QVariantMap all = loader.GetAll(1, format);
        QCOMPARE(all.value("frequency").toList().size(), points);
        QVERIFY(same(all.value("frequency").toList().at(index).toDouble(), frequencyHz, 1e-12));
        QVERIFY(same(all.value(key + "amp").toList().at(index).toDouble(), first, 1e-12));
        QVERIFY(same(all.value(key + "ph").toList().at(index).toDouble(), second, 1e-12));
    }

    // What scikit-rf reads from files it wrote in every format and unit, and from the shared
    // files: every unit and format the page may ask for agrees within 1e-9.
    void agreesWithScikitRf_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("reference");
        const QJsonObject files = golden(QStringLiteral("touchstone_skrf.json"));
        // A lower bound on the number of reference entries, so that a shortened reference file
        // fails here instead of quietly testing less.
        QVERIFY(files.size() >= 34);
        for (auto it = files.begin(); it != files.end(); ++it)
            QTest::addRow("%s", qPrintable(it.key())) << it.key() << it.value().toObject();
    }
    void agreesWithScikitRf()
    {
        QFETCH(QString, path);
        QFETCH(QJsonObject, reference);
        VNALoadFile loader(nullptr);
        QCOMPARE(loader.LoadFromPath("s1p;s2p", 1, 2, dataDir + path), reference.value("points").toInt());
        // The reference covers chosen points, not whole files. Entry i of each reference list
        // belongs to row index[i] of the loaded data.
        QVector<int> index;
        for (const QJsonValue& v : reference.value("index").toArray())
            index.append(v.toInt());
        const QVector<double> hz = json(reference.value("f"));
        const QStringList pairs = reference.value("ports").toInt() == 1 ? QStringList{"S11"}
                                                                          : QStringList{"S11", "S21", "S12", "S22"};
        // All twelve combinations are asked of one loaded file, so a GetAll that altered the
        // stored numbers would spoil the passes after it.
        for (int unit = 1; unit <= 4; ++unit) {
            for (int format = 0; format <= 2; ++format) {
                const QVariantMap all = loader.GetAll(unit, format);
                // Each pair adds an amp and a ph list to two further entries: 4 entries for one
                // port, 10 for two.
                QCOMPARE(all.size(), 2 + 2 * pairs.size());
                const QVector<double> frequency = doubles(all.value("frequency"));
                for (int i = 0; i < index.size(); ++i)
                    QVERIFY(same(frequency.at(index[i]), hz[i] / hzPerUnit[unit], 1e-12));
                for (const QString& pair : pairs) {
                    const QJsonObject expected = reference.value(pair).toObject();
                    const QVector<double> amp = doubles(all.value(pair + "amp"));
                    const QVector<double> ph = doubles(all.value(pair + "ph"));
                    // The amp column holds dB, magnitude or real part for formats 0, 1 and 2. The
                    // ph column holds degrees for the first two and the imaginary part for the
                    // last.
                    const QVector<double> wantAmp = json(expected.value(format == 0 ? "db" : format == 1 ? "mag" : "re"));
                    const QVector<double> wantPh = json(expected.value(format == 2 ? "im" : "deg"));
                    for (int i = 0; i < index.size(); ++i) {
                        const double a = amp.at(index[i]);
                        // Angles are brought into one turn before comparing, since both sides may
                        // differ by full turns. An imaginary part is no angle and must stay as it
                        // is.
                        const double p = format == 2 ? ph.at(index[i]) : wrapped(ph.at(index[i]));
                        const double pw = format == 2 ? wantPh[i] : wrapped(wantPh[i]);
                        // Near the half turn, rounding can put one side at 180 and the other just
                        // above -180. They are the same angle but differ by almost 360, so that
                        // difference passes too.
                        QVERIFY2(same(a, wantAmp[i], 1e-9) && (same(p, pw, 1e-9) || same(std::abs(p - pw), 360, 1e-9)),
                                 qPrintable(QStringLiteral("%1 unit %2 format %3 point %4: %5 %6, expected %7 %8")
                                                .arg(pair).arg(unit).arg(format).arg(index[i])
                                                .arg(a, 0, 'g', 17).arg(p, 0, 'g', 17)
                                                .arg(wantAmp[i], 0, 'g', 17).arg(pw, 0, 'g', 17)));
                    }
                }
            }
        }
    }
};

// These tests open no window and give the path themselves, so no application object is created.
QTEST_APPLESS_MAIN(tst_VNALoadFileTouchstone)
#include "tst_VNALoadFileTouchstone.moc"
