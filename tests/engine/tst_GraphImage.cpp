/*
 * Draws polyline descriptions with VNATemplateEngine and examines the pixels of the picture that
 * comes back. draw() sets the mode of a new engine, passes it the description and decodes the
 * base64 text into an image. The table pairs descriptions with pixels to probe, and a scan of the
 * whole picture makes sure that no pixel is half transparent. The last two tests look at blended
 * edges and at the encoding, and have Python's imaging library read the same text, so the result
 * does not depend on Qt reading what Qt wrote.
 */
#include "FindPython.h"
#include "OutsideTool.h"
#include "Settings.h"
#include "TemporaryHome.h"
#include "VNATemplateEngine.h"

#include <QImage>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

// A polyline description as a page writes it.
QVariant description(const QByteArray& json)
{
    // Malformed JSON gives an invalid QVariant without an error, so a slip in a row shows only
    // through its probes.
    return QJsonDocument::fromJson(json).toVariant();
}

// Returns one entry without the outer braces, so callers can join several with commas. Fields "x":
// 1 under key a give "a": {"x": 1, "data": [...]}; with empty fields the separating comma is left
// out, as it would make the JSON invalid.
QByteArray line(const QByteArray& key, const QByteArray& fields, const QByteArray& vertices)
{
    return "\"" + key + "\": {" + fields + (fields.isEmpty() ? "" : ", ") + "\"data\": [" + vertices + "]}";
}

// Runs from the top left corner down to (100, 100) and up again to (200, 0), as y grows downwards.
// The centres of pixels (50, 50) and (149, 50) lie exactly on its two segments, which is why the
// rows probe them.
const QByteArray vShape = "{\"x\": 0, \"y\": 0}, {\"x\": 100, \"y\": 100}, {\"x\": 200, \"y\": 0}";

} // namespace

// ENGINE.getBitMap: the polylines of a description on a 645 x 255 canvas whose background
// becomes transparent, as base64 PNG text.
class tst_GraphImage : public QObject
{
    Q_OBJECT

    TemporaryHome home;

    // The picture the engine in `mode` (0 edit, 1 read) draws, and its base64 text.
    static QImage draw(const QVariant& coord, int mode, QString* text = nullptr)
    {
        // A new engine for each picture, so neither the mode nor a drawing carries over between
        // rows.
        VNATemplateEngine engine(nullptr, nullptr, nullptr);
        // Must come before getBitMap(), because the mode decides the canvas colour, which is later
        // made transparent.
        engine.checkInitType(mode == 0 ? VNATemplateEngine::CONNECT : VNATemplateEngine::OPEN_REPORT_READ);
        const QString base64 = engine.getBitMap(coord).toString();
        if (text)
            *text = base64;
        // Text that is not a PNG gives a null image, which the callers notice by its size or its
        // pixels.
        return QImage::fromData(QByteArray::fromBase64(base64.toLatin1()), "PNG");
    }

private slots:
    void initTestCase() { QVERIFY(home.isValid()); }

    // Probes are "x,y=t" (transparent) or "x,y=#rrggbb" (opaque in that colour).
    void polylines_data()
    {
        QTest::addColumn<QVariant>("coord");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("probes");

        // The last two probes lie below the V and must stay background.
        const QStringList vProbes{"50,50=#ff0000", "149,50=#ff0000", "100,200=t", "0,254=t"};
        QTest::newRow("empty description") << description("{}") << 0 << QStringList{"0,0=t", "322,127=t", "644,254=t"};
        // JSON of the wrong shape counts as nothing to draw and still yields a full, transparent
        // canvas.
        QTest::newRow("a list, not a map") << description("[1, 2]") << 0 << QStringList{"0,0=t", "644,254=t"};
        QTest::newRow("two segments") << description("{" + line("a", "\"color\": \"#ff0000\", \"neededWidth\": 2", vShape) + "}")
                                      << 0 << vProbes;
        // With type M the pen moves to the third vertex without drawing, so the first segment is
        // there and the second is not.
        QTest::newRow("the third vertex starts a new stroke")
            << description("{" + line("a", "\"color\": \"#ff0000\", \"neededWidth\": 2",
                                      "{\"x\": 0, \"y\": 0}, {\"x\": 100, \"y\": 100}, {\"x\": 200, \"y\": 0, \"type\": \"M\"}")
                           + "}")
            << 0 << QStringList{"50,50=#ff0000", "149,50=t"};
        QTest::newRow("numeric texts convert")
            << description("{" + line("a", "\"color\": \"red\", \"neededWidth\": \"2\"",
                                      "{\"x\": \"0\", \"y\": \"0\"}, {\"x\": \"100\", \"y\": \"100\"}")
                           + "}")
            << 0 << QStringList{"50,50=#ff0000"};
        // A QPen of width 0 would draw a line one pixel wide, so width 0 has to be left out
        // deliberately. A missing width has the same result in the next row.
        QTest::newRow("width 0") << description("{" + line("a", "\"color\": \"#ff0000\", \"neededWidth\": 0", vShape) + "}")
                                 << 0 << QStringList{"50,50=t", "149,50=t"};
        QTest::newRow("no width") << description("{" + line("a", "\"color\": \"#ff0000\"", vShape) + "}") << 0
                                  << QStringList{"50,50=t"};
        // A single vertex makes no segment, so not even a dot of the large width appears.
        QTest::newRow("one vertex") << description("{" + line("a", "\"color\": \"#ff0000\", \"neededWidth\": 9",
                                                              "{\"x\": 50, \"y\": 50}") + "}")
                                    << 0 << QStringList{"50,50=t"};
        // QColor does not read the rgb() notation of style sheets. Such a line is skipped and not
        // drawn in some default colour.
        QTest::newRow("no valid colour") << description("{" + line("a", "\"color\": \"rgb(1, 2, 3)\", \"neededWidth\": 2", vShape) + "}")
                                         << 0 << QStringList{"50,50=t"};
        // "a" (red, horizontal) and "b" (blue, vertical) cross at (100, 50).
        const QByteArray horizontal = "{\"x\": 0, \"y\": 50}, {\"x\": 200, \"y\": 50}";
        const QByteArray vertical = "{\"x\": 100, \"y\": 0}, {\"x\": 100, \"y\": 200}";
        // Blue has number 1 and is drawn first, then red covers it at the crossing. Going by the
        // keys alone would put blue on top, so the row tells the two orders apart.
        QTest::newRow("lower numInQueue first")
            << description("{" + line("a", "\"numInQueue\": 2, \"color\": \"#ff0000\", \"neededWidth\": 4", horizontal) + ", "
                           + line("b", "\"numInQueue\": 1, \"color\": \"#0000ff\", \"neededWidth\": 4", vertical) + "}")
            << 0 << QStringList{"100,50=#ff0000", "20,50=#ff0000", "100,150=#0000ff"};
        // With equal numbers a comes before b, so blue ends on top.
        QTest::newRow("equal numInQueue: key order")
            << description("{" + line("a", "\"numInQueue\": 1, \"color\": \"#ff0000\", \"neededWidth\": 4", horizontal) + ", "
                           + line("b", "\"numInQueue\": 1, \"color\": \"#0000ff\", \"neededWidth\": 4", vertical) + "}")
            << 0 << QStringList{"100,50=#0000ff"};
        // The background is removed by its colour, so a line in exactly that colour goes with it.
        // The read mode has a white canvas, and the next two rows show that each mode removes its
        // own colour only.
        QTest::newRow("edit: a line in the canvas colour vanishes")
            << description("{" + line("a", "\"color\": \"#373737\", \"neededWidth\": 2", vShape) + "}") << 0
            << QStringList{"50,50=t", "149,50=t"};
        QTest::newRow("read: a white line vanishes")
            << description("{" + line("a", "\"color\": \"#ffffff\", \"neededWidth\": 2", vShape) + "}") << 1
            << QStringList{"50,50=t"};
        QTest::newRow("read: the edit canvas colour shows")
            << description("{" + line("a", "\"color\": \"#373737\", \"neededWidth\": 2", vShape) + "}") << 1
            << QStringList{"50,50=#373737", "100,200=t"};
    }
    void polylines()
    {
        QFETCH(QVariant, coord);
        QFETCH(int, mode);
        QFETCH(QStringList, probes);

        const QImage image = draw(coord, mode);
        QCOMPARE(image.size(), QSize(645, 255));
        QVERIFY(image.hasAlphaChannel());
        for (const QString& probe : probes) {
            const QStringList parts = probe.split('=');
            const QStringList xy = parts.at(0).split(',');
            const QColor pixel = image.pixelColor(xy.at(0).toInt(), xy.at(1).toInt());
            // For a transparent pixel only the alpha counts, whatever colour lies beneath it. Both
            // sides of each comparison carry the probe text, so a failure names the pixel. HexArgb
            // puts the alpha first: #ff0000 is expected as #ffff0000, which also demands full
            // opacity.
            if (parts.at(1) == "t")
                QCOMPARE(QStringLiteral("%1: alpha %2").arg(probe).arg(pixel.alpha()), probe + ": alpha 0");
            else
                QCOMPARE(probe + "=" + pixel.name(QColor::HexArgb), probe + "=#ff" + parts.at(1).mid(1));
        }
        // Nothing is half transparent: antialiased edges blend with the canvas colour.
        int partial = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                // The comparison adds 1 for each pixel that is neither fully transparent nor fully
                // opaque.
                partial += alpha != 0 && alpha != 255;
            }
        }
        QCOMPARE(partial, 0);
    }

    // A slanted line has blended edge pixels, which stay opaque; the text is plain base64.
    void antialiasedEdgesAndEncoding()
    {
        QString text;
        const QImage image = draw(description("{" + line("a", "\"color\": \"#ff0000\", \"neededWidth\": 3",
                                                         "{\"x\": 0, \"y\": 0}, {\"x\": 600, \"y\": 200}") + "}"),
                                  0, &text);
        int blended = 0;
        for (int x = 0; x < 600; ++x) {
            for (int y = 0; y < image.height(); ++y) {
                const QRgb pixel = image.pixel(x, y);
                // Opaque but not pure red means a mix of the line and the canvas colour. The line
                // falls 200 pixels over 600 columns, so its edges cross many pixels only partly
                // and well over 100 such mixes are expected.
                if (qAlpha(pixel) == 255 && pixel != qRgb(255, 0, 0))
                    ++blended;
            }
        }
        QVERIFY2(blended > 100, qPrintable(QString::number(blended)));
        // Rules out line breaks and a leading data: prefix. Base64 turns 3 bytes into 4 characters
        // and pads the rest, so the length must divide by 4.
        QVERIFY(QRegularExpression("^[A-Za-z0-9+/]+={0,2}$").match(text).hasMatch());
        QCOMPARE(text.size() % 4, 0);
    }

    // An outside decoder reads the text and the picture as the page's browser would.
    void outsideDecoderReadsThePicture()
    {
        const QString python = findPython();
        if (python.isEmpty())
            SKIP_WITHOUT_OUTSIDE_TOOL("python3 is not installed");
        QProcess probe;
        // The import is tried in a process of its own, so a missing library skips the test while
        // an error in the real script below still fails it.
        probe.start(python, {"-c", "import PIL"});
        QVERIFY(probe.waitForFinished());
        if (probe.exitCode() != 0)
            SKIP_WITHOUT_OUTSIDE_TOOL("python3-pil is not installed");

        QString empty;
        QString drawn;
        draw(description("{}"), 0, &empty);
        draw(description("{" + line("a", "\"color\": \"#ff0000\", \"neededWidth\": 2", vShape) + "}"), 0, &drawn);
        // validate=True makes Python refuse characters outside the base64 alphabet, which it would
        // otherwise drop. The picture is brought to RGBA first, because a PNG may store its
        // colours in another form. The empty drawing may hold only alpha 0, the other one must
        // hold both 0 and 255. A failed assertion ends the script before it prints ok.
        const QString script = QStringLiteral(
            "import base64, io, sys\n"
            "from PIL import Image\n"
            "for text, drawn in ((sys.argv[1], False), (sys.argv[2], True)):\n"
            "    image = Image.open(io.BytesIO(base64.b64decode(text, validate=True)))\n"
            "    assert image.format == 'PNG' and image.size == (645, 255), (image.format, image.size)\n"
            "    image = image.convert('RGBA') if image.mode != 'RGBA' else image\n"
            "    alphas = set(image.getchannel('A').getdata())\n"
            "    assert alphas == ({0, 255} if drawn else {0}), alphas\n"
            "    if drawn:\n"
            "        assert image.getpixel((50, 50)) == (255, 0, 0, 255), image.getpixel((50, 50))\n"
            "print('ok')\n");
        QProcess check;
        check.start(python, {"-c", script, empty, drawn});
        QVERIFY(check.waitForFinished(60000));
        // Compared before the output, so a failed assertion appears in the test log with its own
        // message and not just as a missing ok.
        QCOMPARE(QString::fromUtf8(check.readAllStandardError()), QString());
        QCOMPARE(QString::fromUtf8(check.readAllStandardOutput()).trimmed(), QStringLiteral("ok"));
    }
};

QTEST_MAIN(tst_GraphImage)
#include "tst_GraphImage.moc"
