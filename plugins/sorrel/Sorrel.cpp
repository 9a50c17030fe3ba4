// Sorrel: the power-sensor plug-in of the Keysight U8481A USB sensor, reached through the VISA
// instrument library. Every call searches the VISA resources, connects the first sensor found,
// runs its commands and lets the controller close everything again; nothing is kept between
// calls, so calls of several threads may overlap.

#include "PowerSensorPlugin.h"
#include "VNABrannock.h"
#include "VNAKeysightPowermeter.h"

#include <QDebug>
#include <QLocale>
#include <QStringList>

#include <cctype>
#include <cmath>
#include <exception>
#include <memory>

namespace {

// Failure codes of the result's "CodeError".
constexpr int NoResources = -1;
constexpr int ConnectFailed = -2;
constexpr int CommandFailed = -3;
constexpr int MeasureFailed = -4;
constexpr int NoSensor = -5;
constexpr int InternalFailure = -99;

// Every instrument resource of every interface.
const char* const SearchExpression = "?*::?*::INSTR";
// The sensor on USB: Keysight's vendor identifier and the U8481A's product identifier. An
// instrument at GPIB primary address 13 is taken as well: it speaks the same commands.
constexpr uint UsbVendor = 0x0957;
constexpr uint UsbProduct = 0x8018;
constexpr int GpibAddress = 13;

QString key(const char* name)
{
    return QString::fromLatin1(name);
}

void fail(PowerSensorResult& result, int code, const QString& text)
{
    result.insert(key(PowerSensorPlugin::CodeErrorKey), code);
    result.insert(key(PowerSensorPlugin::StrErrorKey), text);
    result.remove(key(PowerSensorPlugin::PowerKey));
}

// Decimal digits only (an interface board number may also be empty: "GPIB", "GPIB0").
bool isDecimal(const QStringRef& text)
{
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// A USB identifier field: hexadecimal after "0x", or decimal.
bool usbIdentifier(const QString& text, uint* value)
{
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    const QStringRef digits = text.midRef(hex ? 2 : 0);
    if (digits.isEmpty())
        return false;
    for (const QChar c : digits) {
        const bool decimal = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        if (!decimal && !(hex && std::isxdigit(static_cast<unsigned char>(c.toLatin1()))))
            return false;
    }
    bool ok = false;
    *value = digits.toUInt(&ok, hex ? 16 : 10);
    return ok;
}

// Whether the resource is the sensor: "USB[board]::0x0957::0x8018::<serial>[::<interface>]::INSTR"
// or "GPIB[board]::13::INSTR". The fields are read as fields: a serial number, a serial port or a
// network address that merely contains the same digits does not count.
bool isSensorResource(const QString& resource)
{
    const QStringList fields = resource.split(QStringLiteral("::"));
    if (fields.size() < 3 || fields.last().compare(QLatin1String("INSTR"), Qt::CaseInsensitive) != 0)
        return false;
    const QString& interfaceName = fields.first();
    if (interfaceName.startsWith(QLatin1String("GPIB"), Qt::CaseInsensitive) && isDecimal(interfaceName.midRef(4))) {
        const QString& address = fields.at(1);
        return fields.size() == 3 && !address.isEmpty() && isDecimal(QStringRef(&address)) && address.toInt() == GpibAddress;
    }
    if (interfaceName.startsWith(QLatin1String("USB"), Qt::CaseInsensitive) && isDecimal(interfaceName.midRef(3))) {
        uint vendor = 0;
        uint product = 0;
        return (fields.size() == 5 || fields.size() == 6) && usbIdentifier(fields.at(1), &vendor) && vendor == UsbVendor
            && usbIdentifier(fields.at(2), &product) && product == UsbProduct && !fields.at(3).isEmpty();
    }
    return false;
}

// A search and, when it found the sensor, a connection to it. The controller owns the sensor:
// destroying it closes the sensor's session.
struct Connection
{
    std::unique_ptr<VNABrannock> controller;
    VNAKeysightPowermeter* sensor = nullptr;
    int failure = 0; // NoResources, NoSensor or ConnectFailed when there is no sensor
};

Connection connectSensor(bool logSteps)
{
    Connection connection;
    connection.controller = std::make_unique<VNABrannock>();
    if (logSteps)
        qDebug().noquote() << "controller created";
    // When the resource manager cannot be opened, the search below finds nothing.
    connection.controller->init();
    if (logSteps)
        qDebug().noquote() << "controller inited";
    connection.controller->searchDevices(QString::fromLatin1(SearchExpression));
    if (logSteps)
        qDebug().noquote() << "searching devs";
    const QStringList devices = connection.controller->getDevices();
    if (logSteps) {
        qDebug().noquote() << "receiving devs";
        qDebug().noquote() << QStringLiteral("devs found: ") + devices.join(QStringLiteral(", "));
    }
    if (devices.isEmpty()) {
        connection.failure = NoResources;
        return connection;
    }

    // Only the first sensor of the list is ever used, also when it cannot be connected.
    for (const QString& device : devices) {
        if (!isSensorResource(device))
            continue;
        connection.sensor = static_cast<VNAKeysightPowermeter*>(
            connection.controller->getConnectDevice(device, VNADeviceType::KeysightPowermeter));
        if (!connection.sensor)
            connection.failure = ConnectFailed;
        return connection;
    }
    connection.failure = NoSensor;
    return connection;
}

void failConnection(PowerSensorResult& result, int failure)
{
    switch (failure) {
    case NoResources:
        fail(result, NoResources, QStringLiteral("No powermeters was founded."));
        break;
    case NoSensor:
        fail(result, NoSensor, QStringLiteral("Required powermeter not found."));
        break;
    default:
        fail(result, ConnectFailed, QStringLiteral("Error connecting to powermeter."));
        break;
    }
}

// The frequency as the sensor's command takes it: six significant digits, fixed or exponent
// notation as %g chooses (10 MHz is "1e+07"), whatever the process's locale.
QString frequencyText(double frequencyHz)
{
    return QLocale::c().toString(frequencyHz, 'g', 6);
}

// The level in dBm of a measurement reply, read in single precision as the sensor reports it.
// A reply that is no finite number is no reading.
bool readLevel(const QVariant& reply, double* level)
{
    bool ok = false;
    const float value = QLocale::c().toFloat(reply.toString().trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return false;
    *level = double(value);
    return true;
}

void internalFailure(PowerSensorResult& result, const char* where, const char* what)
{
    qCritical().noquote() << QStringLiteral("%1: %2").arg(QLatin1String(where), QString::fromLocal8Bit(what));
    fail(result, InternalFailure, QStringLiteral("Internal error: %1").arg(QString::fromLocal8Bit(what)));
}

PowerSensorResult measurePower(double frequencyHz)
{
    PowerSensorResult result = PowerSensorPlugin::newResult();
    const Connection connection = connectSensor(false);
    if (!connection.sensor) {
        failConnection(result, connection.failure);
        return result;
    }
    connection.sensor->setFreq(frequencyText(frequencyHz));
    if (connection.sensor->isError()) {
        fail(result, CommandFailed, QStringLiteral("Error setting frequency."));
        return result;
    }
    connection.sensor->measure();
    double level = 0;
    if (connection.sensor->isError() || !readLevel(connection.sensor->getData().value(QStringLiteral("data")), &level)) {
        fail(result, MeasureFailed, QStringLiteral("Error measuring power."));
        return result;
    }
    result.insert(key(PowerSensorPlugin::CodeErrorKey), 0);
    result.insert(key(PowerSensorPlugin::PowerKey), std::pow(10.0, level / 10.0 - 3.0));
    return result;
}

PowerSensorResult zeroSensor()
{
    PowerSensorResult result = PowerSensorPlugin::newResult();
    const Connection connection = connectSensor(false);
    if (!connection.sensor) {
        failConnection(result, connection.failure);
        return result;
    }
    // Only a failed exchange counts: the answer of the zeroing query is not evaluated.
    connection.sensor->zeroing();
    if (connection.sensor->isError()) {
        fail(result, CommandFailed, QStringLiteral("Error perfoming calibraion and zeroing."));
        return result;
    }
    result.insert(key(PowerSensorPlugin::CodeErrorKey), 0);
    return result;
}

bool sensorAnswers()
{
    const Connection connection = connectSensor(true);
    if (!connection.sensor)
        return false;
    connection.sensor->getDeviceInfo();
    return !connection.sensor->isError();
}

} // namespace

extern "C" {

Q_DECL_EXPORT bool Check()
{
    qDebug().noquote() << "Check called";
    try {
        return sensorAnswers();
    } catch (const std::exception& e) {
        qCritical().noquote() << QStringLiteral("Sorrel Check: %1").arg(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        qCritical().noquote() << "Sorrel Check: unknown exception";
    }
    return false;
}

Q_DECL_EXPORT PowerSensorResult GetPower(double frequencyHz)
{
    qDebug().noquote() << "GetPower called";
    try {
        return measurePower(frequencyHz);
    } catch (const std::exception& e) {
        PowerSensorResult result = PowerSensorPlugin::newResult();
        internalFailure(result, "Sorrel GetPower", e.what());
        return result;
    } catch (...) {
        PowerSensorResult result = PowerSensorPlugin::newResult();
        internalFailure(result, "Sorrel GetPower", "unknown exception");
        return result;
    }
}

Q_DECL_EXPORT PowerSensorResult Zeroing()
{
    qDebug().noquote() << "Zeroing called called";
    try {
        return zeroSensor();
    } catch (const std::exception& e) {
        PowerSensorResult result = PowerSensorPlugin::newResult();
        internalFailure(result, "Sorrel Zeroing", e.what());
        return result;
    } catch (...) {
        PowerSensorResult result = PowerSensorPlugin::newResult();
        internalFailure(result, "Sorrel Zeroing", "unknown exception");
        return result;
    }
}

} // extern "C"
