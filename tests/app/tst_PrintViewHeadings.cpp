// The print view of every test family of the template bundle, in both languages: its first
// heading (the element the workbook export names the page's sheet after) is the test's title,
// and the printed title keeps the role that holds it with what follows.
#include "PageBench.h"
#include "ResourceLanguage.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

class tst_PrintViewHeadings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Os::selectResourceLanguage(0); }
    void cleanup() { Os::selectResourceLanguage(0); }
    void firstHeadingIsTheTitle_data();
    void firstHeadingIsTheTitle();
};

void tst_PrintViewHeadings::firstHeadingIsTheTitle_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("russian");
    QFile file(TESSARA_SOURCE_DIR "/app/resources/templates/families.json");
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray families = QJsonDocument::fromJson(file.readAll()).object().value("families").toArray();
    QVERIFY(families.size() > 30);
    for (const QJsonValue& f : families) {
        const QString family = f.toObject().value("name").toString();
        // The main table's sheets are named by the export itself.
        if (family == "Main Table")
            continue;
        for (const QJsonValue& v : f.toObject().value("versions").toArray()) {
            const QString version = v.toObject().value("version").toString();
            for (const bool russian : {false, true})
                QTest::newRow(qPrintable(family + " " + version + (russian ? " ru" : " en")))
                    << family << version << russian;
        }
    }
}

void tst_PrintViewHeadings::firstHeadingIsTheTitle()
{
    QFETCH(QString, family);
    QFETCH(QString, version);
    QFETCH(bool, russian);
    PageBench bench;
    QVERIFY(bench.started);
    bench.localization.setLocale(russian ? Tools::Russian : Tools::English);
    Os::selectResourceLanguage(russian ? 1 : 0);
    // Without a configuration: the heading must not depend on the page getting far.
    bench.open(QStringLiteral("<item name_template='%1' version_template='%2' idd='Page'/>")
                   .arg(family.toHtmlEscaped(), version.mid(2)),
               PRINT, Helpers::BASE_PRINT);

    const QString title = bench.page->getTemplateInfo().fullName;
    QVERIFY(!title.isEmpty());
    QCOMPARE(bench.js("var h = document.body.querySelector('div[print=header]'); h ? h.textContent : null").toString(),
             title);
    QCOMPARE(bench.js("document.getElementById('header_title').getAttribute('print')").toString(), QStringLiteral("header"));
}

QTEST_MAIN(tst_PrintViewHeadings)
#include "tst_PrintViewHeadings.moc"
