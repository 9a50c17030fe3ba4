/*
 * Turns the command line into the simulator's settings. The options are declared first, then the
 * text is parsed, then each given value is checked and stored in a working copy, which replaces
 * the caller's settings only once everything has passed. Settings not named on the command line
 * keep the value the caller passed in.
 */
#include "SimOptions.h"

#include "SimFormat.h"

#include <QCommandLineParser>

namespace {
// Both limits are allowed values. The target is written only on success, so a rejected text leaves
// it as it was.
bool toInt(const QString &text, int min, int max, int *value)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max)
        return false;
    *value = v;
    return true;
}

// Goes through the simulator's own number parser, so exponents such as 100e3 from the help text
// can be used. Negative values are refused, 0 is accepted, and the target is written only on
// success.
bool toFrequency(const QString &text, double *value)
{
    double v = 0;
    if (!SimFormat::parseNumber(text.toLatin1(), &v) || v < 0)
        return false;
    *value = v;
    return true;
}
} // namespace

// There are three outcomes: true with the options updated, false with a text in error, and false
// with error empty, which means that help was asked for. The arguments must begin with the program
// name, which the parser skips. error must not be null; help may be.
bool SimOptions::parse(const QStringList &arguments, SimOptions *options, QString *error, QString *help)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated analyzer software: a SCPI server over TCP that models a vector network analyzer."));
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Shows this help."));
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("TCP port (default 5025; 0: any free port)."), QStringLiteral("port"));
    const QCommandLineOption address(QStringLiteral("address"), QStringLiteral("Address to listen on (default 127.0.0.1)."), QStringLiteral("address"));
    const QCommandLineOption model(QStringLiteral("model"), QStringLiteral("Model reported by *IDN? (default ZN1103)."), QStringLiteral("model"));
    const QCommandLineOption serial(QStringLiteral("serial"), QStringLiteral("Serial number (default 21000001)."), QStringLiteral("serial"));
    const QCommandLineOption version(QStringLiteral("software-version"), QStringLiteral("Software version (default 23.1.0)."), QStringLiteral("version"));
    const QCommandLineOption ports(QStringLiteral("ports"), QStringLiteral("Number of test ports (default 2)."), QStringLiteral("count"));
    const QCommandLineOption fmin(QStringLiteral("fmin"), QStringLiteral("Lowest frequency in Hz (default 100e3)."), QStringLiteral("Hz"));
    const QCommandLineOption fmax(QStringLiteral("fmax"), QStringLiteral("Highest frequency in Hz (default 3e9)."), QStringLiteral("Hz"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the error model and the noise (default 1)."), QStringLiteral("seed"));
    const QCommandLineOption transcript(QStringLiteral("transcript"), QStringLiteral("Writes every received line to this file."), QStringLiteral("file"));
    const QCommandLineOption calAuto(QStringLiteral("cal-auto"), QStringLiteral("Completes a manual calibration by itself after this many ms."), QStringLiteral("ms"));
    const QCommandLineOption sweepCap(QStringLiteral("sweep-time-cap"), QStringLiteral("Longest simulated sweep in ms (default 200)."), QStringLiteral("ms"));
    const QCommandLineOption dropAfter(QStringLiteral("drop-after"), QStringLiteral("Closes the connection on the command after this many."), QStringLiteral("count"));
    const QCommandLineOption stall(QStringLiteral("stall"), QStringLiteral("Answers the first query this many ms late (-1: never)."), QStringLiteral("ms"));
    const QCommandLineOption single(QStringLiteral("single-client"), QStringLiteral("Closes a second system connection."));
    const QCommandLineOption dutPort(QStringLiteral("dut-port"), QStringLiteral("Standard on a port: <port>,OPEN|SHORT|LOAD|OSHORT[,ps]|MISMATCH[,ohm[,ps]]."), QStringLiteral("spec"));
    const QCommandLineOption dutPair(QStringLiteral("dut-pair"), QStringLiteral("Device between two ports: <a>,<b>,THRU[,ps]|ATTENUATOR,<dB>[,ps]|ISOLATION."), QStringLiteral("spec"));
    parser.addOptions({helpOption, port, address, model, serial, version, ports, fmin, fmax, seed, transcript, calAuto,
                       sweepCap, dropAfter, stall, single, dutPort, dutPair});

    // An old text left here would make a help request look like a failure.
    error->clear();
    // parse(), unlike process(), neither prints nor ends the program, so the caller decides what
    // to do with the error or the help text.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return false;
    }
    // Checked before any value, so --help together with --port=x shows the help and not an error
    // about the port.
    if (parser.isSet(helpOption)) {
        if (help)
            *help = parser.helpText();
        return false;
    }
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("Unexpected argument: %1").arg(parser.positionalArguments().first());
        return false;
    }

    // Work goes on in a copy, so a return on a bad value further down leaves the caller's options
    // untouched, even when earlier values were already taken.
    SimOptions o = *options;
    int value = 0;
    if (parser.isSet(port)) {
        // 0 is accepted because it asks for any free port. The upper limit makes the value fit the
        // 16-bit field.
        if (!toInt(parser.value(port), 0, 65535, &value)) {
            *error = QStringLiteral("Bad port: %1").arg(parser.value(port));
            return false;
        }
        o.port = quint16(value);
    }
    if (parser.isSet(address) && !o.address.setAddress(parser.value(address))) {
        *error = QStringLiteral("Bad address: %1").arg(parser.value(address));
        return false;
    }
    // The *IDN? reply separates its fields by commas, so a comma inside one of these texts would
    // shift the fields after it.
    for (const auto *text : {&model, &serial, &version}) {
        if (parser.isSet(*text) && parser.value(*text).contains(QLatin1Char(','))) {
            *error = QStringLiteral("A comma would break the *IDN? reply: %1").arg(parser.value(*text));
            return false;
        }
    }
    if (parser.isSet(model))
        o.model = parser.value(model);
    if (parser.isSet(serial))
        o.serial = parser.value(serial);
    if (parser.isSet(version))
        o.version = parser.value(version);
    if (parser.isSet(ports)) {
        // The count goes straight into the working copy, which is dropped if the check fails.
        if (!toInt(parser.value(ports), 1, 99, &o.portCount)) {
            *error = QStringLiteral("Bad port count (1 to 99): %1").arg(parser.value(ports));
            return false;
        }
    }
    if (parser.isSet(fmin) && !toFrequency(parser.value(fmin), &o.minFrequency)) {
        *error = QStringLiteral("Bad frequency: %1").arg(parser.value(fmin));
        return false;
    }
    if (parser.isSet(fmax) && !toFrequency(parser.value(fmax), &o.maxFrequency)) {
        *error = QStringLiteral("Bad frequency: %1").arg(parser.value(fmax));
        return false;
    }
    // Compared only after both options are read, and also when just one was given: --fmin=4e9
    // alone fails against a highest frequency of 3e9. Equal limits fail too.
    if (o.maxFrequency <= o.minFrequency) {
        *error = QStringLiteral("The highest frequency must lie above the lowest.");
        return false;
    }
    if (parser.isSet(seed)) {
        bool ok = false;
        // A failed conversion stores 0, but the return below drops the copy. A negative number or
        // a text such as 1e3 is refused.
        o.seed = parser.value(seed).toULongLong(&ok);
        if (!ok) {
            *error = QStringLiteral("Bad seed: %1").arg(parser.value(seed));
            return false;
        }
    }
    if (parser.isSet(transcript))
        o.transcriptPath = parser.value(transcript);
    // The numeric options that differ only in range and destination share one check. The targets
    // point into the working copy, so the table must come after it.
    const struct {
        const QCommandLineOption *option;
        int min, max;
        int *target;
    } numbers[] = {
        {&calAuto, 0, 3600000, &o.calibrationAutoCompleteMs},
        {&sweepCap, 0, 600000, &o.sweepTimeCapMs},
        {&dropAfter, 0, 1000000000, &o.dropAfter},
        {&stall, -1, 3600000, &o.stallMs},
    };
    for (const auto &n : numbers) {
        // The message takes the option's name from its declaration: --stall=-2 lies below the
        // minimum of -1 and gives "Bad value of --stall: -2".
        if (parser.isSet(*n.option) && !toInt(parser.value(*n.option), n.min, n.max, n.target)) {
            *error = QStringLiteral("Bad value of --%1: %2").arg(n.option->names().first(), parser.value(*n.option));
            return false;
        }
    }
    // The flag can only switch the setting on; one already on in the caller's options stays on.
    o.singleClient = o.singleClient || parser.isSet(single);
    // These two options may be repeated: values() returns every occurrence in order, added after
    // the entries already present, whereas value() above takes the last one. The specifications
    // are stored as text and not checked here, so a malformed one does not make this function
    // fail.
    o.dutPorts += parser.values(dutPort);
    o.dutPairs += parser.values(dutPair);
    *options = o;
    return true;
}
