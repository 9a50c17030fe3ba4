// The analyzers of the application core: the supported models, the search and its device
// list, connecting the chosen analyzer.

#include "TessaraCore.h"

#include "Brannock.h"
#include "Settings.h"
#include "VNATemplateEngine.h"

#include <QtDebug>

void TessaraCore::loadSupportedDevicesInfo()
{
    brannock->loadConfigurations(settings->getExecPath() + QStringLiteral("/devices/"));
}

QStringList TessaraCore::getListDevices(bool analyzers, bool withCalibrationModule, bool waveguides, bool withExtender)
{
    return brannock->getSupportedDevices(analyzers, withCalibrationModule, waveguides, withExtender);
}

QStringList TessaraCore::getSupportedSoftwareList()
{
    // currentIndex is a position in the detected list, not a row of the shown list. It is negative
    // until connectToDevice sets it and again after noDevicesFound.
    if (currentIndex < 0)
        return QStringList();
    return brannock->getAllConnectedDevicesInfo(currentIndex).supportedSoftwareVersions;
}

QStringList TessaraCore::getListWGDevices()
{
    QStringList models;
    for (const VNADeviceInfo& waveguide : brannock->getWGDevicesInfoList())
        models.append(waveguide.model);
    return models;
}

// Rows and positions drift apart as soon as one analyzer is skipped. If the analyzers at 0 and 2
// give a text and the one at 1 does not, the result holds two rows with positions 0 and 2.
QVector<QPair<int, QString>> TessaraCore::deviceRows(int count)
{
    QVector<QPair<int, QString>> rows;
    for (int i = 0; i < count; ++i) {
        const VNADeviceInfo record = brannock->getAllConnectedDevicesInfo(i);
        QString text;
        switch (record.kind) {
        case 0:
            text = QStringLiteral("%1 %2").arg(record.getFullDisplayedModel(), record.listText);
            break;
        case 1:
        case 2:
            // Kinds 1 and 2 are shown as a pair with the device they are attached to. Without that
            // pointer there is nothing to pair, so the text stays empty and the record gets no
            // row.
            if (record.connectedDevice) {
                text = QStringLiteral("%1 & %2").arg(record.getFullDisplayedModel(),
                                                     record.connectedDevice->getFullDisplayedModel());
            } else if (record.kind == 1) {
                qCritical("TessaraCore::findDevices: pointer to connected device in acm are null");
            } else {
                qCritical("TessaraCore::findDevices: pointer to connected device in extender are null");
            }
            break;
        default:
            break;
        }
        if (!text.isEmpty())
            rows.append({i, text + QStringLiteral(" (") + record.getFullConnectAddress() + QLatin1Char(')')});
    }
    return rows;
}

QStringList TessaraCore::listOfDevices(int countOfDevices)
{
    QStringList texts;
    for (const auto& row : deviceRows(countOfDevices))
        texts.append(row.second);
    return texts;
}

void TessaraCore::showDeviceRows(const QVector<QPair<int, QString>>& rows)
{
    // The start screen connects by row; each row keeps the analyzer it shows.
    rowPositions.clear();
    QStringList texts;
    for (const auto& row : rows) {
        rowPositions.append(row.first);
        texts.append(row.second);
    }
    emit signalUpdateAvailableDevices(texts);
}

// The engine, the index and the row table are reset before the signal goes out, so its receivers
// already find the state of no analyzer chosen.
void TessaraCore::noDevicesFound()
{
    engine->resetCurrentDevice();
    currentIndex = -1;
    rowPositions.clear();
    emit signalNoDevices();

    // Something answers at these addresses: the socket is set up, the answer is the trouble.
    QStringList lines;
    // The text is cut before it is escaped: cutting afterwards could split an escape sequence. An
    // answer of 30 characters shows its first 24 and three dots.
    const auto shown = [](const QString& text) {
        const QString cut = text.size() > 24 ? text.left(24) + QStringLiteral("...") : text;
        return cut.toHtmlEscaped();
    };
    for (int i = 0; i < brannock->getCountUnsupportedDevices(); ++i) {
        const VNADeviceInfo record = brannock->getUnsupportedDevicesInfo(i);
        lines << tr("MODEL %1 AT %2<br>IS NOT SUPPORTED").arg(shown(record.model), shown(record.getFullConnectAddress()));
    }
    for (int i = 0; i < brannock->getCountUnreadableAnswers(); ++i) {
        const VNADeviceInfo record = brannock->getUnreadableAnswerInfo(i);
        lines << tr("THE ANSWER AT %1<br>TO *IDN? CANNOT BE READ").arg(shown(record.getFullConnectAddress()));
    }
    if (!lines.isEmpty())
        emit signalUnusableDevices(lines);
}

void TessaraCore::findDevices()
{
    brannock->detectConnectedDevices();
    emit signalResetStartInterface();
    const int count = brannock->getCountAllConnectedDevices();
    if (count <= 0) {
        noDevicesFound();
        return;
    }
    // The row table must be filled before row 0 is selected, because connectToDevice translates
    // the row through it.
    showDeviceRows(deviceRows(count));
    emit signalSelectDevice(0);
}

VNADeviceInfo TessaraCore::connectToDevice(int row)
{
    // With rowPositions holding 0 and 2, row 1 becomes analyzer 2. A row outside the table is
    // taken as a position in the detected list itself.
    currentIndex = row >= 0 && row < rowPositions.size() ? rowPositions.at(row) : row;
    const VNADeviceInfo record = brannock->getAllConnectedDevicesInfo(currentIndex);
    // The configuration is loaded from the detected record first. The record that connectDevice
    // returns then replaces currentDevice and is passed to the engine, so both hold the same
    // connection status, also after a failed attempt.
    engine->LoadConfig(record, VNATemplateEngine::CONNECT);
    currentDevice = brannock->connectDevice(record);
    engine->updateDeviceInfo(currentDevice);
    return currentDevice;
}

VNADeviceInfo TessaraCore::reconnectToCurrentDevice()
{
    // Only a debug run reloads the configuration here; otherwise a reconnect just refreshes the
    // device record.
    if (settings->isDebug())
        engine->LoadConfig(currentDevice, VNATemplateEngine::CONNECT);
    currentDevice = brannock->connectDevice(currentDevice);
    engine->updateDeviceInfo(currentDevice);
    return currentDevice;
}

VNADeviceInfo TessaraCore::getCurrentDevice() const
{
    return currentDevice;
}

VNADeviceInfo* TessaraCore::getCurrentDevicePointer()
{
    // This is the member itself, so a holder of the pointer sees the record change with each
    // connect and reconnect.
    return &currentDevice;
}
