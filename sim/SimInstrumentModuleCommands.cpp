// The automatic calibration module attached to the simulated analyzer, and the source and
// trigger commands the module pages use: a module calibration completes at once, with the
// module's own residual, unless a test control arms a module error or makes it report other
// ports than those asked for.
#include "SimInstrument.h"

namespace {
constexpr double MinModuleResidualDb = -120;
constexpr double MaxModuleResidualDb = 0;
}

void SimInstrument::registerModuleCommands()
{
    SimCommandTable &t = m_commands;
    const int Args = SimCommandTable::TakesArgument;
    const int ControlArgs = SimCommandTable::TakesArgument | SimCommandTable::Control;

    // Stops a sweep in progress; its data are those measured so far.
    t.add("ABORt", [this](SimCall &) { m_sweepEndsAtMs = qMin(m_sweepEndsAtMs, nowMs()); });

    t.add("SOURce#:POWer[:LEVel][:IMMediate][:AMPLitude]", [this](SimCall &c) {
        double dbm = 0;
        if (checkChannel(c) && c.argumentCount(1, 1) && c.number(0, &dbm)) {
            if (dbm < -100 || dbm > 30) {
                c.fail(-222, "Data out of range");
                return;
            }
            m_power = dbm;
            sweepSetupChanged();
        }
    }, Args);
    t.add("SOURce#:POWer[:LEVel][:IMMediate][:AMPLitude]?", [this](SimCall &c) {
        if (checkChannel(c))
            c.reply(QByteArray::number(m_power, 'g', 10));
    });

    // A full two-port calibration by the module, finished when the command returns. A
    // module error leaves no calibration and the correction off.
    t.add("SENSe#:CORRection:COLLect:ECAL:SOLT2", [this](SimCall &c) {
        QVector<int> ports;
        if (!checkChannel(c) || !c.argumentCount(2, 2) || !parsePorts(c, 0, 2, &ports))
            return;
        m_collectionPending = false;
        m_autoComplete.stop();
        if (m_faultModule) {
            m_calibration = Calibration();
            m_correctionOn = false;
            return;
        }
        QByteArray error;
        if (!completeCalibration(CalibrationType::Solt2, m_moduleReportedPorts.isEmpty() ? ports : m_moduleReportedPorts,
                                 m_moduleResidualDb, &error))
            c.fail(-221, "Settings conflict");
    }, Args);

    // ---- test controls
    t.add("SIMulator:ECAL:FAULt", [this](SimCall &c) {
        bool on = false;
        if (c.argumentCount(1, 1) && c.boolean(0, &on))
            m_faultModule = on;
    }, ControlArgs);
    // "a,b": the ports a finished module calibration reports; "0": those asked for.
    t.add("SIMulator:ECAL:PORTs", [this](SimCall &c) {
        QVector<int> ports;
        if (c.argument == "0")
            m_moduleReportedPorts.clear();
        else if (c.argumentCount(2, 2) && parsePorts(c, 0, 2, &ports))
            m_moduleReportedPorts = ports;
    }, ControlArgs);
    t.add("SIMulator:ECAL:RESidual", [this](SimCall &c) {
        double db = 0;
        if (!c.argumentCount(1, 1) || !c.number(0, &db))
            return;
        if (db < MinModuleResidualDb || db > MaxModuleResidualDb)
            c.fail(-222, "Data out of range");
        else
            m_moduleResidualDb = db;
    }, ControlArgs);
}
