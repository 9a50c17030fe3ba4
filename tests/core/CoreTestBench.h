#pragma once

#include "FakeVisa.h"
#include "ModalMessageWindow.h"
#include "RecordingFileAssociation.h"
#include "RecordingTessaraCore.h"
#include "Settings.h"
#include "SimServer.h"
#include "TessaraCore.h"
#include "VNABrannockThread.h"
#include "VNATemplateEngine.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// A started core in a home of its own: the settings file, the program folder with its "devices"
// folder, the documents folder and the data folder all lie in one fresh temporary folder.
// Report names use 15 March 2026. Analyzers are simulated on loopback ports of their own.
//
// Layout of the home: bin/ (program folder), bin/devices/, Corvex/data/css/, Documents/.
class CoreTestBench
{
public:
    static const QStringList& configNames()
    {
        static const QStringList names{"periodic", "periodic_ru", "factory_halvern", "periodic_demo",
                                       "periodic_demo_ru", "repair", "TEST", "factory_brim"};
        return names;
    }
    static QDate today() { return QDate(2026, 3, 15); }

    CoreTestBench()
    {
        FakeVisa::install();
        FakeVisa::reset();
        // A configuration the engine cannot find is announced by the OS layer's window.
        ModalMessageWindow::setRecording(true);
        ModalMessageWindow::takeRecorded();
        qputenv("HOME", m_home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (m_home.path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (m_home.path() + "/data").toLocal8Bit());
        QDir().mkpath(devicesFolder());
        // The page sheets' sources, which every report load turns into the sheets themselves.
        QDir().mkpath(cssFolder());
        for (const char* sheet : {"template_editmode.css", "template_readmode.css", "template_help.css"})
            writeFile(cssFolder() + "/" + sheet, "body {}");
    }

    // What the main window does at the end of a run: the engine and the VISA controller have no
    // parent and go before the core.
    ~CoreTestBench()
    {
        if (m_core && !m_handedOver) {
            if (VNABrannockThread* visa = m_core->getVisaBrannock()) {
                visa->remove();
                delete visa;
            }
            delete m_core->getTemplateEngine();
        }
        m_core.reset();
        m_analyzers.clear();
    }

    bool isValid() const { return m_home.isValid(); }
    QString home() const { return m_home.path(); }
    QString programFolder() const { return m_home.path() + "/bin"; }
    QString devicesFolder() const { return programFolder() + "/devices"; }
    QString cssFolder() const { return m_home.path() + "/Corvex/data/css"; }

    // Starts the core with the device folders written so far and the analyzers started so far.
    TessaraCore* start()
    {
        m_core = std::make_unique<RecordingTessaraCore>();
        m_core->init(programFolder(), configNames());
        m_core->setCurrentDateSource(&CoreTestBench::today);
        QStringList addresses;
        for (const auto& analyzer : m_analyzers)
            addresses << QStringLiteral("127.0.0.1:%1").arg(analyzer->port());
        settings()->setAddressList(addresses.isEmpty() ? QStringList{refusedAddress()} : addresses);
        m_core->loadSupportedDevicesInfo();
        // A failed configuration load asks the application to quit: counted here, so that it
        // cannot end a later event loop of the test.
        engine()->setQuitRequest([this] { ++m_quitRequests; });
        engine()->clearRecordedCalls();
        return m_core.get();
    }

    TessaraCore* core() const { return m_core.get(); }
    // A main window took the engine and the VISA controller over: its destructor deletes them.
    void handOverToMainWindow() { m_handedOver = true; }
    int quitRequests() const { return m_quitRequests; }
    RecordingTemplateEngine* engine() const { return m_core->engine(); }
    Settings* settings() const { return m_core->getSettings(); }
    QString reportsFolder() const { return settings()->getDefaultReportPath(); }

    // A device folder for `model`: its description and the skeleton of the "periodic"
    // configuration. `kind` is "analyzer", "calibration_module" (attached to `connectedModel`)
    // or "waveguide".
    void writeDevice(const QString& model, const QString& kind = "analyzer", const QString& connectedModel = QString())
    {
        const QString folder = QStringLiteral("%1/%2_%3").arg(devicesFolder()).arg(++m_deviceCount, 2, 10, QChar('0'))
                                   .arg(QString(model).replace('/', '-'));
        QDir().mkpath(folder);
        const QString connected = connectedModel.isEmpty()
                                      ? QString()
                                      : QStringLiteral("    <connected_device model=\"%1\"/>\n").arg(connectedModel);
        writeFile(folder + "/device.xml",
                  QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                 "<device_description format=\"1\">\n"
                                 "    <kind>%1</kind>\n"
                                 "    <models><model>%2</model></models>\n"
                                 "    <application name=\"NetScope2\" family=\"NetScope2\">\n"
                                 "        <supported_version>23.1.0</supported_version>\n"
                                 "    </application>\n"
                                 "    <frequency min=\"100000\" max=\"3000000000\"/>\n"
                                 "    <ports count=\"2\"/>\n"
                                 "%3"
                                 "</device_description>\n")
                      .arg(kind, model, connected));
        // A waveguide's configuration names its model, by which the waveguides file gives its band.
        const QString waveguideModel = kind == "waveguide" ? QStringLiteral("<model>%1</model>").arg(model) : QString();
        writeFile(folder + "/periodic.orf",
                  QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<report><main><info><num_cert/></info>"
                                 "<device_info><device>%1</device>%2</device_info></main>"
                                 "<item name_template=\"Main Table\" version_template=\"1.0\" idd=\"MainTable\"/>"
                                 "</report>\n")
                      .arg(model, waveguideModel));
    }

    // A simulated analyzer answering "*IDN?" with `model` and `serial`; it takes part in the
    // search of the core started next. `maxFrequency` in Hz: the simulator's default when 0.
    SimServer* addAnalyzer(const QString& model, const QString& serial, double maxFrequency = 0, int portCount = 0)
    {
        SimOptions options;
        options.port = 0;
        options.model = model;
        options.serial = serial;
        if (maxFrequency > 0)
            options.maxFrequency = maxFrequency;
        if (portCount > 0)
            options.portCount = portCount;
        auto server = std::make_unique<SimServer>(options);
        QString error;
        if (!server->start(&error))
            qFatal("CoreTestBench: simulated analyzer not started: %s", qPrintable(error));
        m_analyzers.push_back(std::move(server));
        return m_analyzers.back().get();
    }

    // A loopback address where nothing listens.
    static QString refusedAddress()
    {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        const quint16 port = server.serverPort();
        server.close();
        return QStringLiteral("127.0.0.1:%1").arg(port);
    }

    static bool writeFile(const QString& path, const QString& text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
    }

private:
    QTemporaryDir m_home;
    RecordingFileAssociation m_association; // the core registers report files at start
    std::vector<std::unique_ptr<SimServer>> m_analyzers;
    std::unique_ptr<RecordingTessaraCore> m_core;
    int m_deviceCount = 0;
    int m_quitRequests = 0;
    bool m_handedOver = false;
};
