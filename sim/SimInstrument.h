#pragma once

#include "SimCommandTable.h"
#include "SimDut.h"
#include "SimErrorModel.h"
#include "SimOptions.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QQueue>
#include <QSharedPointer>
#include <QTimer>
#include <QVector>

#include <cmath>
#include <limits>

// The simulated analyzer as its SCPI interface shows it: the channel state that commands
// change, sweeps with data computed from the error model and the device under test, the
// user calibration, the error queue and the test controls. It knows nothing of sockets:
// SimServer hands it received lines and sends back what it replies.
class SimInstrument : public QObject
{
    Q_OBJECT
public:
    explicit SimInstrument(const SimOptions &options, QObject *parent = nullptr);
    ~SimInstrument() override;

    // The table every received command is looked up in. The server adds its own controls.
    SimCommandTable &commands() { return m_commands; }
    const SimCommandTable &commands() const { return m_commands; }

    struct Reply {
        QByteArray text;        // without the line end
        qint64 readyAtMs = 0;   // on nowMs(); 0 = at once
    };
    struct Outcome {
        QVector<Reply> replies; // one per query of the line, in order
        bool unknown = false;   // a header matched nothing
        bool failed = false;    // a known command was refused
        bool control = false;   // the line held a test control command
    };
    // Runs one received line (without its line end).
    Outcome execute(const QByteArray &line);

    // The instrument clock, in ms since construction.
    qint64 nowMs() const { return m_clock.elapsed(); }

    // Puts an entry on the error queue (the server reports transport errors this way).
    void pushError(int code, const QByteArray &message);

    // Applies the device-under-test options ("<port>,<standard>..." and "<a>,<b>,<device>...").
    bool applyDutOptions(const QStringList &ports, const QStringList &pairs, QString *error);

    // Clears the instrument's armed faults (wrong *OPC? answer, zero terms, short list).
    void clearFaults();

    // OnePath: the one-path two-port collection ("ERES"), corrected like a two-port one.
    enum class CalibrationType { None, Solt1, Solt2, OnePath };

private:
    enum class SweepType { Linear, Segment };
    enum class Format { MLog, MLin, Phase, UPhase, Smith, SComplex };

    struct Segment {
        double start = 0, stop = 0;
        int points = 1;
        double ifbw = std::numeric_limits<double>::quiet_NaN();   // NaN: the channel's
        double power = std::numeric_limits<double>::quiet_NaN();
    };
    // The markers of a trace and the statistics taken over them.
    struct Markers {
        QVector<double> x;          // stimulus of each marker (Hz); the count is its size
        bool statistics = false;
        bool domain = false;        // statistics between two markers instead of the whole trace
        int domainStart = 1, domainStop = 2;
    };
    // The y axis of a trace: only recorded, the data do not depend on it.
    struct Scale {
        double perDivision = 10, reference = 0, position = 5;
    };
    struct Trace {
        int receiver = 1;
        int source = 1;
        Format format = Format::MLog;
        Markers markers;
        Scale scale;
        bool divide = false;                // data shown divided by the memory trace
        bool memoryShown = false;
        QVector<SimComplex> memory;         // memorised corrected data; empty: none
        bool reference = false;             // the R receiver of port `receiver`
    };
    // One sweep's frequencies and the conditions it ran under. The raw receiver data of a
    // path is computed when first read and kept, so held data stay what they were.
    struct Sweep {
        quint64 seed = 0;
        QVector<double> frequencies, ifbw, power;
        bool systemCorrection = true;
        bool outputOn = true;
        SimDut dut;
        mutable QHash<quint32, QVector<SimComplex>> raw;
    };
    struct Calibration {
        CalibrationType type = CalibrationType::None;
        QVector<int> ports;                 // in the order the collecting command named them
        QVector<double> frequencies;
        QHash<quint32, QVector<SimComplex>> terms;   // by termKey()
    };

    void registerCommands();
    void registerMarkerCommands();
    void registerControlCommands();
    void registerModuleCommands();   // SimInstrumentModuleCommands.cpp
    void registerTraceMathCommands();   // SimInstrumentTraceMathCommands.cpp
    void registerSourceCommands();
    // Output switch, reference receivers, one-path collection (SimInstrumentReceiverCommands.cpp).
    void registerReceiverCommands();
    // Clearing a collection in progress (SimInstrumentOnePathCommands.cpp).
    void registerOnePathCommands();
    // Calibrations written term by term (SimInstrumentCoefficientCommands.cpp).
    void registerCoefficientCommands();
    QVector<quint32> requiredWriteTerms() const;

    // Channel state
    void preset();
    QVector<Segment> activeSegments() const;
    QVector<double> frequencyList() const;
    void sweepSetupChanged();
    double channelIfbw(const Segment &segment) const;
    double channelPower(const Segment &segment) const;

    // Sweeps and data
    bool isFreeRunning() const { return m_continuous && !m_busTrigger; }
    void setTrigger(bool continuous, bool bus);
    QSharedPointer<const Sweep> newSweep();
    QSharedPointer<const Sweep> dataSweep(SimCall &call);
    qint64 sweepDurationMs(const Sweep &sweep) const;
    QVector<SimComplex> rawData(const Sweep &sweep, int receiver, int source) const;
    // The trace's data as shown: corrected (a reference receiver's wave), then divided by the
    // memory when asked to.
    QVector<SimComplex> traceData(const Sweep &sweep, const Trace &trace) const;
    // The displayed values of each point: (first, second) pairs, second 0 for scalar formats.
    static QVector<double> formatValues(const QVector<SimComplex> &data, Format format);
    QVector<SimComplex> correctedData(const Sweep &sweep, const Trace &trace) const;
    // A reference receiver's wave: the source level where its port drives, else the noise.
    QVector<SimComplex> referenceData(const Sweep &sweep, int port, int source) const;
    QByteArray formatTrace(const QVector<SimComplex> &data, Format format) const;
    struct PathCurves;
    PathCurves hardwarePath(int receiver, int source, bool systemCorrection) const;
    SimPathTerms calibrationPath(int receiver, int source, int point) const;

    // Calibration
    void startCollection(CalibrationType type, const QVector<int> &ports);
    bool completeCalibration(CalibrationType type, const QVector<int> &ports, QByteArray *error);
    bool completeCalibration(CalibrationType type, const QVector<int> &ports, double residualDb, QByteArray *error);
    void moveToCableEnds(Calibration &cal) const;
    static quint32 termKey(SimTerm term, int receiver, int source);
    static QByteArray typeName(CalibrationType type);

    // Argument helpers shared by the commands
    bool checkChannel(SimCall &call, int index = 0);
    bool parsePorts(SimCall &call, int first, int count, QVector<int> *ports);
    bool parseMeasurement(SimCall &call, Trace *trace);
    Trace &selectedTrace() { return m_traces[m_selectedTrace - 1]; }

    SimOptions m_options;
    SimErrorModel m_model;
    SimCommandTable m_commands;
    QElapsedTimer m_clock;
    QQueue<QPair<int, QByteArray>> m_errors;

    // Channel 1
    SweepType m_sweepType = SweepType::Linear;
    double m_linearStart = 0, m_linearStop = 0;
    int m_linearPoints = 201;
    double m_ifbw = 10e3;
    double m_power = 0;
    QVector<double> m_segmentText;      // the table as it was written, for the query
    QVector<Segment> m_segments;        // empty: the default table (the linear settings)
    QVector<Trace> m_traces;
    int m_selectedTrace = 1;
    int m_split = 1;
    bool m_continuous = true;
    bool m_busTrigger = false;
    bool m_systemCorrection = true;
    bool m_autoRipple = true;           // recorded only
    bool m_outputOn = true;
    QVector<int> m_coefficientMethodPorts;   // recorded, not modelled

    // A calibration being written: its type, ports (as the method named them) and the terms
    // written so far, by termKey().
    struct CoefficientWrite {
        CalibrationType type = CalibrationType::None;
        QVector<int> ports;
        QHash<quint32, QVector<SimComplex>> terms;
    };
    CoefficientWrite m_write;
    bool m_faultRefuseSave = false;     // a saved calibration is dropped, the correction stays off

    // Sweeps
    quint64 m_sweepCount = 0;
    QSharedPointer<const Sweep> m_heldSweep;
    qint64 m_sweepEndsAtMs = 0;

    // User calibration
    Calibration m_calibration;
    bool m_correctionOn = false;
    CalibrationType m_pendingType = CalibrationType::None;
    QVector<int> m_pendingPorts;
    bool m_collectionPending = false;
    quint64 m_calibrationCount = 0;
    QTimer m_autoComplete;
    int m_autoCompleteMs = -1;

    // Files and kits
    QByteArray m_stateFile;
    QHash<int, QByteArray> m_kitFiles;
    QHash<int, double> m_kitResidualDb;
    int m_activeKit = 1;

    // Device under test and faults
    SimDut m_dut;
    bool m_faultOpcZero = false;
    bool m_faultZeroTerms = false;
    bool m_faultShortList = false;

    // Automatic calibration module: the residual of its calibrations, an armed module error
    // and the ports a finished module calibration reports (empty: those asked for).
    double m_moduleResidualDb = -50;
    bool m_faultModule = false;
    QVector<int> m_moduleReportedPorts;
};
