/*
 * Links the names under which report configurations store waveguide tests to the classes that
 * build those tests. A caller turns a stored name into an id with waveguideTestTypeId and passes
 * the id to createWaveguidesMaker, which runs the matching function of kMakers. Both tables share
 * the id: the map holds it as its key, the array as the position of the entry. An entry added,
 * removed or moved in one table therefore needs the same change in the other, or a name would lead
 * to another test's maker.
 */
#include "WaveguideTestTypes.h"

#include "AccuracyMeasurementKXMaker.h"
#include "AccuracyMeasurementKXNoUncorrectedMaker.h"
#include "AccuracyMeasurementKXUncorrectedMaker.h"
#include "AccuracyMeasurementACMMaker.h"
#include "AccuracyMeasurementMaker.h"
#include "AccuracyMeasurementNoUncorrectedMaker.h"
#include "AccuracyMeasurementPavoNoUncorrectedMaker.h"
#include "AccuracyMeasurementPavoUncorrectedMaker.h"
#include "AccuracyMeasurementUncorrectedMaker.h"
#include "AccuracyTestMaker.h"
#include "AccuracyTestUncorrectedAndStabilitiesMaker.h"
#include "CalibrationKitMaker.h"
#include "EquipmentFactoryMaker.h"
#include "EquipmentMaker.h"
#include "FrequencyAccuracyHzMaker.h"
#include "FrequencyAccuracyMaker.h"
#include "GagingConnectorsMaker.h"
#include "GagingConnectorsV2Maker.h"
#include "HighLowReflectionMaker.h"
#include "PowerAccuracyMaker.h"
#include "ReceiverNoiseFloorMaker.h"
#include "ReflectionCoeffMaker.h"
#include "TraceNoiseMagnitudeMaker.h"
#include "TransmitionCoeffMaker.h"
#include "UncertaintiesMaker.h"
#include "UncorrectedParametersMaker.h"
#include "VisualInspectorMaker.h"

#include <array>

// The extern declaration in the header gives this const map external linkage, so other source
// files can use it. The lookup compares whole names exactly, so a spelling such as
// "VisualIntpector" is part of the stored format, and changing it would make existing names come
// back as -1.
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

// Gives each maker class a plain function of one common signature, so that different classes fit
// in a single array. A Maker must derive from IWaveguidesMaker and be constructible without
// arguments, otherwise its table entry does not compile.
template<typename Maker>
std::unique_ptr<IWaveguidesMaker> make()
{
    return std::make_unique<Maker>();
}

using MakerConstructor = std::unique_ptr<IWaveguidesMaker> (*)();

// One constructor per id.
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
    make<AccuracyMeasurementKXMaker>,                // 14
    make<AccuracyMeasurementKXNoUncorrectedMaker>,   // 15
    make<AccuracyMeasurementKXUncorrectedMaker>,     // 16
    make<HighLowReflectionMaker>,                    // 17
    make<AccuracyTestUncorrectedAndStabilitiesMaker>, // 18
    make<EquipmentMaker>,               // 19
    make<FrequencyAccuracyHzMaker>,     // 20
    make<UncertaintiesMaker>,                        // 21
    make<AccuracyTestMaker>,                         // 22
    make<AccuracyMeasurementACMMaker>,               // 23
    make<EquipmentFactoryMaker>,        // 24
    make<GagingConnectorsMaker>,        // 25
    make<GagingConnectorsV2Maker>,      // 26
};

} // namespace

// Walks the map in ascending id order and returns at the first exact, case-sensitive match:
// "PowerAccuracyV2" gives 3, "poweraccuracyv2" gives -1. If a name were listed twice, the lower id
// would win.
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
    // The range test has to come before the indexing. It also covers the -1 of
    // waveguideTestTypeId, so that result can be passed on unchecked. The last test catches an
    // empty slot, which a null entry or a list shorter than 27 would leave.
    if (id < 0 || id >= int(kMakers.size()) || !kMakers[std::size_t(id)])
        return nullptr;
    return kMakers[std::size_t(id)]();
}
