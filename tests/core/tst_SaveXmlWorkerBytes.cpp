// The bytes a save writes: the same as the whole text of the document encoded at once, for
// the reports the program ships, the test reports, a document of every character the
// escaping treats and a generated report of about 20 MB, larger than any buffer of the
// writer; for the escaping document also the same as the saver wrote when it built the
// whole text first (its digest was taken from that writer; documents with several
// attributes on an element are left out, as the DOM's attribute order changes from run to
// run).
#include "SaveXmlWorker.h"
#include "XmlSaver.h"

#include <QCryptographicHash>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QDomDocument fromFile(const QString& path)
{
    QFile file(path);
    QDomDocument document;
    if (file.open(QIODevice::ReadOnly))
        document.setContent(&file);
    return document;
}

// Every character the escaping treats, in text, attributes and comments, with surrogate
// pairs, lone surrogates and characters XML does not allow.
QDomDocument escapingDocument()
{
    QString all;
    for (ushort c : {ushort('&'), ushort('<'), ushort('>'), ushort('"'), ushort('\''), ushort('\r'), ushort('\t'),
                     ushort('\n'), ushort(0x01), ushort(0x1F), ushort(0xFFFE), ushort(0xFFFF), ushort(0xD800),
                     ushort(0xDC00), ushort(0x00E9), ushort(0x4E2D)})
        all += QChar(c);
    all += QString::fromUcs4(U"\U0001F600");
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("report"));
    document.appendChild(root);
    QDomElement item = document.createElement(QStringLiteral("item"));
    item.setAttribute(QStringLiteral("name"), all);
    item.appendChild(document.createTextNode(all));
    root.appendChild(item);
    root.appendChild(document.createComment(all));
    QDomElement usb = document.createElement(QStringLiteral("vid_pid"));
    usb.appendChild(document.createTextNode(all));
    usb.appendChild(document.createElement(QStringLiteral("ignored")));
    root.appendChild(usb);
    QDomElement mixed = document.createElement(QStringLiteral("mixed"));
    mixed.appendChild(document.createTextNode(QStringLiteral("a")));
    mixed.appendChild(document.createElement(QStringLiteral("b")));
    mixed.appendChild(document.createCDATASection(all));
    root.appendChild(mixed);
    return document;
}

// A report of `tests` measured tests with long number lists, names in several scripts and
// characters to escape; a high surrogate falls on every 4,099th character of the lists.
QDomDocument generatedReport(int tests)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("report"));
    root.setAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    document.appendChild(root);
    quint32 state = 2463534242u;
    auto next = [&state] {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    };
    for (int t = 0; t < tests; ++t) {
        QDomElement test = document.createElement(QStringLiteral("test"));
        test.setAttribute(QStringLiteral("idd"), QStringLiteral("T%1 <Ω & \"σ\">").arg(t));
        test.setAttribute(QStringLiteral("state"), t % 3);
        QDomElement name = document.createElement(QStringLiteral("name"));
        name.appendChild(document.createTextNode(QStringLiteral("Прямая передача S21 & 'возврат' %1").arg(t)));
        test.appendChild(name);
        for (const char* list : {"frequency", "S21", "limit"}) {
            QString values;
            for (int i = 0; i < 400; ++i) {
                values += QString::number(double(next()) / 1e3 - 2e6, 'g', 17);
                values += QLatin1Char(',');
            }
            values += QString::fromUcs4(U"\U0001D11E");
            QDomElement data = document.createElement(QLatin1String(list));
            data.appendChild(document.createTextNode(values));
            test.appendChild(data);
        }
        if (t % 50 == 0)
            test.appendChild(document.createComment(QStringLiteral(" block %1 ").arg(t / 50)));
        root.appendChild(test);
    }
    return document;
}

QByteArray savedBytes(const QDomDocument& document, const QString& path)
{
    SaveXmlWorker worker(path, XmlSaver::defaultTextOnlyTags());
    worker.savingToBuffer(document.documentElement().cloneNode(true), 1);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_SaveXmlWorkerBytes : public QObject
{
    Q_OBJECT

private slots:
    void sameBytesAsWholeTextWriter_data()
    {
        QTest::addColumn<QString>("source"); // a file, or "escaping" / "generated"
        QTest::addColumn<QByteArray>("sha256"); // of the whole-text writer's bytes, where kept
        QTest::addColumn<int>("minimumSize");
        const QString root = QStringLiteral(TESSARA_SOURCE_DIR "/");
        for (const char* file : {"devices/ZN1103/periodic.orf", "devices/ZN1103/device.xml",
                                 "tests/platform/data/brannock/reports/release.orf",
                                 "tests/platform/data/brannock/reports/beta_composite.orf"})
            QTest::newRow(file) << root + QLatin1String(file) << QByteArray() << 0;
        QTest::newRow("escaping") << "escaping" << QByteArray("c470820c98172e1ed8109332b001b1f10fad8bf43fa20c82a9a99cbebfb49047") << 0;
        QTest::newRow("generated 20 MB") << "generated" << QByteArray() << 20000000;
    }

    void sameBytesAsWholeTextWriter()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, sha256);
        QFETCH(int, minimumSize);
        const QDomDocument document = source == QLatin1String("escaping")
            ? escapingDocument()
            : source == QLatin1String("generated") ? generatedReport(6000) : fromFile(source);
        QVERIFY(!document.documentElement().isNull());

        QTemporaryDir dir;
        const QByteArray bytes = savedBytes(document, dir.filePath(QStringLiteral("report.orf")));
        QVERIFY(bytes.size() >= minimumSize);
        QCOMPARE(bytes, SaveXmlWorker::toFileText(document.documentElement()).toUtf8());
        if (!sha256.isEmpty())
            QCOMPARE(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(), sha256);
    }
};

QTEST_GUILESS_MAIN(tst_SaveXmlWorkerBytes)
#include "tst_SaveXmlWorkerBytes.moc"
