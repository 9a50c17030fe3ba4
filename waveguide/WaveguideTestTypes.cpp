#include "WaveguideTestTypes.h"

#include "AccuracyMeasurementMaker.h"
#include "AccuracyMeasurementNoUncorrectedMaker.h"
#include "AccuracyMeasurementPavoNoUncorrectedMaker.h"
#include "AccuracyMeasurementPavoUncorrectedMaker.h"
#include "AccuracyMeasurementUncorrectedMaker.h"
#include "CalibrationKitMaker.h"
#include "EquipmentFactoryMaker.h"
#include "EquipmentMaker.h"
#include "FrequencyAccuracyHzMaker.h"
#include "FrequencyAccuracyMaker.h"
#include "GagingConnectorsMaker.h"
#include "GagingConnectorsV2Maker.h"
#include "PowerAccuracyMaker.h"
#include "ReceiverNoiseFloorMaker.h"
#include "ReflectionCoeffMaker.h"
#include "TraceNoiseMagnitudeMaker.h"
#include "TransmitionCoeffMaker.h"
#include "UncorrectedParametersMaker.h"
#include "VisualInspectorMaker.h"

#include <array>

const QMap<int, QString> waveguideTestTypes = {
    {0, QStringLiteral("CalibrationKit")},
    {1, QStringLiteral("VisualIntpector")},
    {2, QStringLiteral("FrequencyAccuracy")},
    {3, QStringLiteral("PowerAccuracyV2")},
    {4, QStringLiteral("TraceNoiseMagnitude")},
    {5, QStringLiteral("ReceiverNoiseFloor")},
    {6, QStringLiteral("UncorrectedParameters")},
    {7, QStringLiteral("TransCoeffMagPhAcc")},
    {8, QStringLiteral("ReflCoeffMagPhAcc")},
    {9, QStringLiteral("AccuracyMeasurement")},
    {10, QStringLiteral("AccuracyMeasurementNoUncorrected")},
    {11, QStringLiteral("AccuracyMeasurementUncorrected")},
    {12, QStringLiteral("AccuracyMeasurementPavoNoUncorrected")},
    {13, QStringLiteral("AccuracyMeasurementPavoUncorrected")},
    {14, QStringLiteral("AccuracyMeasurement210KX")},
    {15, QStringLiteral("AccuracyMeasurement210KXNoUncorrected")},
    {16, QStringLiteral("AccuracyMeasurement210KXUncorrected")},
    {17, QStringLiteral("HighLowReflection")},
    {18, QStringLiteral("AccuracyTestUncorrectedAndStabilities")},
    {19, QStringLiteral("Equipment")},
    {20, QStringLiteral("FrequencyAccuracyHz")},
    {21, QStringLiteral("Uncertainties")},
    {22, QStringLiteral("AccuracyTest")},
    {23, QStringLiteral("MeasurementAccuracyAcm")},
    {24, QStringLiteral("EquipmentFactory")},
    {25, QStringLiteral("GagingConnectors")},
    {26, QStringLiteral("GagingConnectorsV2")},
};

namespace {

template<typename Maker>
std::unique_ptr<IWaveguidesMaker> make()
{
    return std::make_unique<Maker>();
}

using MakerConstructor = std::unique_ptr<IWaveguidesMaker> (*)();

// One constructor per id; null where the test kind has no maker yet (its test stays as the
// waveguide configuration gives it).
const std::array<MakerConstructor, 27> kMakers = {
    make<CalibrationKitMaker>,          // 0
    make<VisualInspectorMaker>,         // 1
    make<FrequencyAccuracyMaker>,       // 2
    make<PowerAccuracyMaker>,           // 3
    make<TraceNoiseMagnitudeMaker>,     // 4
    make<ReceiverNoiseFloorMaker>,      // 5
    make<UncorrectedParametersMaker>,   // 6
    make<TransmitionCoeffMaker>,                     // 7
    make<ReflectionCoeffMaker>,                      // 8
    make<AccuracyMeasurementMaker>,                  // 9
    make<AccuracyMeasurementNoUncorrectedMaker>,     // 10
    make<AccuracyMeasurementUncorrectedMaker>,       // 11
    make<AccuracyMeasurementPavoNoUncorrectedMaker>, // 12
    make<AccuracyMeasurementPavoUncorrectedMaker>,   // 13
    nullptr,                            // 14 AccuracyMeasurementKXMaker
    nullptr,                            // 15 AccuracyMeasurementKXNoUncorrectedMaker
    nullptr,                            // 16 AccuracyMeasurementKXUncorrectedMaker
    nullptr,                            // 17 HighLowReflectionMaker
    nullptr,                            // 18 AccuracyTestUncorrectedAndStabilitiesMaker
    make<EquipmentMaker>,               // 19
    make<FrequencyAccuracyHzMaker>,     // 20
    nullptr,                            // 21 UncertaintiesMaker
    nullptr,                            // 22 AccuracyTestMaker
    nullptr,                            // 23 AccuracyMeasurementACMMaker
    make<EquipmentFactoryMaker>,        // 24
    make<GagingConnectorsMaker>,        // 25
    make<GagingConnectorsV2Maker>,      // 26
};

} // namespace

int waveguideTestTypeId(const QString& name)
{
    for (auto it = waveguideTestTypes.cbegin(); it != waveguideTestTypes.cend(); ++it) {
        if (it.value() == name)
            return it.key();
    }
    return -1;
}

std::unique_ptr<IWaveguidesMaker> createWaveguidesMaker(int id)
{
    if (id < 0 || id >= int(kMakers.size()) || !kMakers[std::size_t(id)])
        return nullptr;
    return kMakers[std::size_t(id)]();
}
