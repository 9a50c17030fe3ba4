// The report configurations of the shipped device folders against the family table
// (app/resources/templates/families.json): every family reaches an operator in some
// configuration, each item names an authored family version, each configuration carries the
// certificate and the equipment list of its kind, ready to take the device's list, and its print
// modes list its own pages in the layouts' page sets.
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QtTest>

#include <functional>

namespace {

const QString kDevices = QStringLiteral(TESSARA_SOURCE_DIR "/devices");
const QString kFamilies = QStringLiteral(TESSARA_SOURCE_DIR "/app/resources/templates/families.json");

// The configurations an operator runs; TEST is the developer's and is not looked at.
const QStringList kConfigurations{"periodic",        "periodic_ru",  "periodic_demo", "periodic_demo_ru",
                                  "factory_halvern", "factory_brim", "repair"};

// Families no shipped configuration carries, each with the reason. A family missing from every
// configuration and from this table fails the test.
const QMap<QString, QString> kExcluded{};

const QSet<QString> kCertificates{"Calibration Certificate", "System Calibration Certificate", "Factory Certificate",
                                  "Repair Certificate"};
const QSet<QString> kEquipment{"Equipment", "Equipment System", "Equipment Repair", "Equipment Periodic",
                               "Equipment Factory"};
const QSet<QString> kUncertainties{"Uncertainties", "UncertaintiesAcm"};

struct Item
{
    QString name;
    QString version;
    QString idd;
    QString key;
};

struct Configuration
{
    QString path;
    QList<Item> items;
    QDomElement main;
    QDomDocument document;
};

Configuration read(const QString& path)
{
    Configuration c;
    c.path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !c.document.setContent(&file))
        return c;
    const QDomElement root = c.document.documentElement();
    c.main = root.firstChildElement("main");
    for (QDomElement e = root.firstChildElement("item"); !e.isNull(); e = e.nextSiblingElement("item"))
        c.items.append({e.attribute("name_template"), e.attribute("version_template"), e.attribute("idd"),
                        e.attribute("key")});
    return c;
}

// Family name -> its versions ("1.0", ...).
QMap<QString, QStringList> families()
{
    QFile file(kFamilies);
    file.open(QIODevice::ReadOnly);
    QMap<QString, QStringList> out;
    for (const QJsonValue& f : QJsonDocument::fromJson(file.readAll()).object().value("families").toArray()) {
        QStringList versions;
        for (const QJsonValue& v : f.toObject().value("versions").toArray())
            versions << v.toObject().value("version").toString().mid(2);
        out.insert(f.toObject().value("name").toString(), versions);
    }
    return out;
}

QStringList deviceFolders()
{
    return QDir(kDevices).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The certificate and equipment families a configuration of `model` carries.
QPair<QString, QString> expectedCertificate(const QString& model, const QString& config)
{
    if (config.startsWith("periodic"))
        return {"Calibration Certificate", "Equipment Periodic"};
    if (config == "factory_halvern") {
        // The calibration module is verified with its analyzer: the certificate of the system.
        if (model == "CM2506")
            return {"System Calibration Certificate", "Equipment System"};
        return {"Calibration Certificate", "Equipment"};
    }
    if (config == "factory_brim")
        return {"Factory Certificate", "Equipment Factory"};
    return {"Repair Certificate", "Equipment Repair"};
}

} // namespace

class tst_ShippedConfigurations : public QObject
{
    Q_OBJECT

private slots:
    void everyFamilyReachesAnOperator();
    void configuration_data();
    void configuration();
};

void tst_ShippedConfigurations::everyFamilyReachesAnOperator()
{
    const QMap<QString, QStringList> table = families();
    QVERIFY(table.size() > 30);
    QSet<QString> shipped;
    for (const QString& model : deviceFolders()) {
        for (const QString& config : kConfigurations) {
            for (const Item& item : read(kDevices + "/" + model + "/" + config + ".orf").items)
                shipped.insert(item.name);
        }
    }
    QStringList missing;
    for (const QString& family : table.keys()) {
        if (shipped.contains(family)) {
            QVERIFY2(!kExcluded.contains(family), qPrintable(family + " is shipped and excluded"));
        } else if (kExcluded.value(family).isEmpty()) {
            missing << family;
        }
    }
    QVERIFY2(missing.isEmpty(), qPrintable("in no shipped configuration: " + missing.join(", ")));
}

void tst_ShippedConfigurations::configuration_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("config");
    for (const QString& model : deviceFolders()) {
        for (const QString& config : kConfigurations)
            QTest::newRow(qPrintable(model + "/" + config)) << model << config;
    }
}

// One configuration: authored family versions, unique pages, the main table first, the
// certificate and equipment of its kind last, the workbook export where a lab hands one over,
// and print modes listing its own pages in each layout's page set.
void tst_ShippedConfigurations::configuration()
{
    QFETCH(QString, model);
    QFETCH(QString, config);
    const Configuration c = read(kDevices + "/" + model + "/" + config + ".orf");
    QVERIFY2(!c.main.isNull(), qPrintable(c.path + " is no report configuration"));
    const QMap<QString, QStringList> table = families();

    QSet<QString> pages;
    QMap<QString, QString> nameOf;
    for (const Item& item : c.items) {
        QVERIFY2(table.value(item.name).contains(item.version),
                 qPrintable(item.name + " " + item.version + " is no authored family version"));
        const QString page = item.idd + "[" + item.key + "]";
        QVERIFY2(!pages.contains(page), qPrintable("two pages " + page));
        pages.insert(page);
        if (item.key.isEmpty())
            nameOf.insert(item.idd, item.name);
    }
    QVERIFY(!c.items.isEmpty());
    QCOMPARE(c.items.first().name, QStringLiteral("Main Table"));

    const QPair<QString, QString> expected = expectedCertificate(model, config);
    QStringList certificates;
    QStringList equipment;
    for (const Item& item : c.items) {
        if (kCertificates.contains(item.name))
            certificates << item.name;
        if (kEquipment.contains(item.name))
            equipment << item.name;
    }
    QCOMPARE(certificates, QStringList{expected.first});
    QCOMPARE(equipment, QStringList{expected.second});
    QCOMPARE(c.items.at(c.items.size() - 2).name, expected.first);
    QCOMPARE(c.items.last().name, expected.second);
    // The equipment page lists its keys, and its empty initialization is where a new report
    // takes the rows of the device's equipment list: without it the list never reaches the
    // page or its print.
    const QDomElement equipmentItem = c.document.documentElement().lastChildElement("item");
    QVERIFY(!equipmentItem.firstChildElement("config").firstChildElement("key_dev_list").text().trimmed().isEmpty());
    const QDomElement initialization = equipmentItem.firstChildElement("initialization");
    QVERIFY2(!initialization.isNull() && !initialization.hasChildNodes(), "no empty initialization in the equipment item");

    const bool excel = !config.startsWith("repair");
    QCOMPARE(c.main.firstChildElement("excel_mode").text().trimmed() == "true", excel);

    // Print modes: token -> the pages it prints.
    QMap<QString, QStringList> modes;
    const QDomElement select = c.main.firstChildElement("select_print");
    for (QDomElement mode = select.firstChildElement("print_mode"); !mode.isNull();
         mode = mode.nextSiblingElement("print_mode")) {
        QStringList tests;
        for (const QString& entry : mode.firstChildElement("tests").text().split(',', Qt::SkipEmptyParts))
            tests << entry.trimmed();
        modes.insert(mode.firstChildElement("name").text(), tests);
        QCOMPARE(mode.firstChildElement("is_instruction").text() == "true", mode.firstChildElement("name").text() == "BASE_INSTR");
    }
    const QStringList certificateModes =
        config.startsWith("periodic") || config == "factory_halvern"
            ? (expected.first == "System Calibration Certificate" ? QStringList{"HALVERN_CERT_SYSTEM"}
                                                                    : QStringList{"HALVERN_CERT_SHORT_PRINT", "HALVERN_CERT_PRINT",
                                                                                  "HALVERN_CERT_UNC_PRINT"})
        : config == "factory_brim" ? QStringList{"FACTORY_CERT_SHORT_PRINT", "FACTORY_CERT_PRINT"}
                                   : QStringList{"REPAIR_CERT_PRINT"};
    QStringList tokens = QStringList{"BASE_PRINT"} + certificateModes + QStringList{"BASE_INSTR"};
    QStringList written = modes.keys();
    written.sort();
    tokens.sort();
    QCOMPARE(written, tokens);

    // A waveguide configuration lists the pages its analyzer's report keeps; its other items are
    // templates the builder drops.
    for (auto mode = modes.cbegin(); mode != modes.cend(); ++mode) {
        for (const QString& idd : mode.value())
            QVERIFY2(nameOf.contains(idd), qPrintable(mode.key() + " prints " + idd + ", no page of the report"));
        QCOMPARE(QSet<QString>(mode.value().begin(), mode.value().end()).size(), mode.value().size());
    }
    // The page set of each layout, from the pages this configuration's analyzer keeps.
    QStringList kept;
    for (const QString& idd : modes.value("BASE_INSTR") + modes.value(certificateModes.last())) {
        if (!kept.contains(idd))
            kept << idd;
    }
    const auto set = [&](const std::function<bool(const QString&)>& keep) {
        QStringList out;
        for (const QString& idd : kept) {
            if (keep(nameOf.value(idd)))
                out << idd;
        }
        out.sort();
        return out;
    };
    const auto sorted = [](QStringList list) {
        list.sort();
        return list;
    };
    const auto isPaper = [](const QString& n) { return kCertificates.contains(n) || kEquipment.contains(n); };
    QCOMPARE(sorted(modes.value("BASE_PRINT")),
             set([&](const QString& n) { return !isPaper(n) && !kUncertainties.contains(n); }));
    QCOMPARE(sorted(modes.value(certificateModes.last())), set([&](const QString& n) { return !kUncertainties.contains(n); }));
    QCOMPARE(sorted(modes.value("BASE_INSTR")),
             set([&](const QString& n) {
                 return n != "Calibration Certificate" && n != "System Calibration Certificate" && !kUncertainties.contains(n);
             }));
    QCOMPARE(modes.value("BASE_INSTR").value(0), QStringLiteral("MainTable"));
    if (certificateModes.size() > 1) {
        QCOMPARE(sorted(modes.value(certificateModes.first())),
                 set([&](const QString& n) { return isPaper(n) || n == "Main Table"; }));
    }
    // A certificate begins with its certificate page.
    QCOMPARE(modes.value(certificateModes.last()).value(0), QStringLiteral("Certificate"));
}

QTEST_MAIN(tst_ShippedConfigurations)
#include "tst_ShippedConfigurations.moc"
