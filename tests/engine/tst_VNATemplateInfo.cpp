#include "LogCapture.h"
#include "VNATemplate.h"
#include "VNATemplateInfo.h"

#include <QtTest>

namespace {

QString templateFolder(const QString &name)
{
    return QStringLiteral(TESSARA_TEST_DATA_DIR "/templates/%1/s_1.0/").arg(name);
}

} // namespace

class tst_VNATemplateInfo : public QObject
{
    Q_OBJECT

private slots:
    void parseKey_data();
    void parseKey();
    void loadConfigMask_data();
    void loadConfigMask();
    void pageSharesItsMask();
};

void tst_VNATemplateInfo::parseKey_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");

    QTest::newRow("port list") << "Ports:1,2" << 1 << "1,2";
    QTest::newRow("same list without prefix") << "1,2" << 0 << "1,2";
    QTest::newRow("prefix in the middle") << "S11 Ports:1" << 1 << "S11 1";
    QTest::newRow("prefix twice") << "Ports:1 Ports:2" << 1 << "1 2";
    QTest::newRow("lower-case prefix") << "ports:1,2" << 0 << "ports:1,2";
    QTest::newRow("prefix only") << "Ports:" << 1 << "";
    QTest::newRow("no key") << "" << 0 << "";
}

void tst_VNATemplateInfo::parseKey()
{
    QFETCH(QString, key);
    QFETCH(int, kind);
    QFETCH(QString, value);

    VNATemplateInfo info;
    info.parseKey(key);
    QCOMPARE(info.keyKind, kind);
    QCOMPARE(info.keyValue, value);
    QCOMPARE(info.isKeyEmpty(), value.isEmpty());
}

void tst_VNATemplateInfo::loadConfigMask_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("root"); // tag of the mask's root element; empty for an empty mask
    QTest::addColumn<QString>("warning");

    QTest::newRow("mask") << "Sweep" << "config" << QString();
    QTest::newRow("template without mask") << "Plain" << QString() << QString();
    QTest::newRow("missing template folder") << "Missing" << QString() << QString();
    QTest::newRow("malformed mask") << "Broken" << QString()
                                    << "VNATemplate::initTemplateData: Load mask config(Broken): XML ERROR: "
                                       "Line 4, column 9: tag mismatch";
}

void tst_VNATemplateInfo::loadConfigMask()
{
    QFETCH(QString, name);
    QFETCH(QString, root);
    QFETCH(QString, warning);

    LogCapture log;
    VNATemplateInfo info;
    info.name = name;
    info.loadConfigMask(templateFolder(name));
    QCOMPARE(info.configMask.documentElement().tagName(), root);
    QCOMPARE(log.messages(QtWarningMsg), warning.isEmpty() ? QStringList() : QStringList{warning});
    if (!root.isEmpty()) {
        const QDomElement points = info.configMask.documentElement().firstChildElement("points");
        QCOMPARE(points.attribute("values"), QStringLiteral("201, 401, 801"));
    }
}

void tst_VNATemplateInfo::pageSharesItsMask()
{
    VNATemplateInfo info;
    info.name = QStringLiteral("Sweep");
    info.idd = QStringLiteral("Sweep_1");
    info.parseKey(QStringLiteral("Ports:1,2"));
    info.loadConfigMask(templateFolder(info.name));

    VNATemplate page;
    page.setTemplateInfo(info);
    QCOMPARE(page.getIdd(), QStringLiteral("Sweep_1"));
    QCOMPARE(page.getKey(), QStringLiteral("1,2"));

    // An edit through one handle is seen through the next.
    QDomElement mask = page.getConfigMask().documentElement();
    QVERIFY(mask.firstChild().isComment());
    mask.removeChild(mask.firstChild());
    QCOMPARE(page.getConfigMask().documentElement().firstChild().nodeName(), QStringLiteral("f_min"));
}

QTEST_APPLESS_MAIN(tst_VNATemplateInfo)
#include "tst_VNATemplateInfo.moc"
