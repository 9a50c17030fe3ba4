// The template bundle builder ("-RCC") on a generated tree of 40 versions, each with 100 KB
// pages and tables of 300 keys. Goal: a run under 30 s.
#include "HelpersResourceTools.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The folders are made first because opening a QFile creates the file but not its parents. A
// failed open or a short write returns false, which the callers turn into a test failure.
bool write(const QString& path, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray table(const char* language, int keys)
{
    // The text starts with a UTF-8 byte order mark and one section. The first arg() fills both %1
    // places, so k = 3 with "en" gives Key3 = "en text 3".
    QByteArray text = "\xEF\xBB\xBF[main]\n";
    for (int k = 0; k < keys; ++k)
        text += QStringLiteral("Key%1 = \"%2 text %1\"\n").arg(k).arg(QLatin1String(language)).toUtf8();
    return text;
}

// About `size` bytes of markup holding placeholders of the table and of the version's scripts.
QByteArray page(int size, int keys)
{
    QByteArray text;
    // The size is tested before a row is added, so the text ends up to one row over it. The modulo
    // reuses the keys: 100 KB takes over a thousand rows, so each of 300 keys occurs several
    // times.
    for (int i = 0; text.size() < size; ++i)
        text += QStringLiteral("<div class=\"row\"><span>{{Key%1}}</span> some page text of the row %2</div>\n")
                    .arg(i % keys)
                    .arg(i)
                    .toUtf8();
    return text + "<script>[[helper.js]]</script>\n";
}

} // namespace

class bench_TemplateBundleBuilder : public QObject
{
    Q_OBJECT

private slots:
    void fortyVersions();
};

void bench_TemplateBundleBuilder::fortyVersions()
{
    const int versions = 40;
    const int keys = 300;
    QTemporaryDir home;
    const QString bin = home.path() + "/bin";
    const QByteArray body = page(100 * 1024, keys);
    for (int v = 0; v < versions; ++v) {
        // Two versions share a family: v = 6 gives Family3/s_2.0 and v = 7 gives Family3/s_1.0.
        // The replacement works on a copy because QString::replace changes its object.
        const QString root = QStringLiteral("%1/templates/Family%2/s_1.0").arg(bin).arg(v / 2);
        const QString folder = v % 2 ? root : QString(root).replace("s_1.0", "s_2.0");
        QVERIFY(write(folder + "/info.ini", QStringLiteral("[info]\nname = Family%1\nversion = %2\n")
                                                .arg(v / 2)
                                                .arg(QFileInfo(folder).fileName())
                                                .toUtf8()));
        QVERIFY(write(folder + "/en.local", table("en", keys)));
        QVERIFY(write(folder + "/ru.local", table("ru", keys)));
        QVERIFY(write(folder + "/helper.js", "function helper() { return '{{Key1}}'; }\n"));
        QVERIFY(write(folder + "/template_main.js", "[[helper.js]]\n"));
        // Seven pages with the same body make about 700 KB of markup per version.
        for (const char* source : {"template.html", "ReadMode/base_read_template.html", "Instr/base_instr_template.html",
                                   "PrintMode/base/base_print_template.html",
                                   "PrintMode/factory_cert/factory_cert_print_template.html",
                                   "PrintMode/halvern_cert/halvern_cert_print_template.html",
                                   "PrintMode/halvern_cert_system/halvern_cert_print_template.html"})
            QVERIFY(write(folder + "/" + source, body));
    }
    QVERIFY(write(bin + "/localization/local_js_en.local", table("en", keys)));
    QVERIFY(write(bin + "/localization/local_js_ru.local", table("ru", keys)));

    QElapsedTimer timer;
    timer.start();
    // Starts at a value other than the expected 0, so the comparison holds only if the builder ran
    // and returned 0.
    int result = -1;
    QBENCHMARK_ONCE { result = Helpers::createRCC_templates(bin); }
    QCOMPARE(result, 0);
    qInfo("40 versions: %lld ms (goal: under 30000 ms)", timer.elapsed());
}

QTEST_GUILESS_MAIN(bench_TemplateBundleBuilder)
#include "bench_TemplateBundleBuilder.moc"
