// AccuracyTest: the reference devices measured with the corrected analyzer. Attenuators feed
// the transmission blocks and, for the chosen one, the low reflection; shorts feed their
// high-reflection blocks and, for the chosen one, the reflection half of compression.
//
// The wizard's steps here are narrower than those of the calibration slots: they leave
// Uncorrected alone when it is not published, the attenuators when transmission is off, and
// the low reflection when the attenuator measured comes after the low-reflection one.

#include "AccuracyTest.h"

#include "AttenuatorMeasurement.h"
#include "Compression.h"
#include "HighReflection.h"
#include "LowReflection.h"
#include "ReferenceBuilder.h"
#include "ShortMeasurement.h"
#include "Transmission.h"
#include "Uncorrected.h"
#include "VNAMath.h"

#include <QDebug>

namespace {

// Caps the port loops of invalidateForShort(): with count_ports at 6 they still end after port 3.
const int kPortCount = 4;

// Ports count from 0 and pair up as 0-1 and 2-3, so the first port of a pair is 0 or 2.
bool isFirstOfPair(int port)
{
    return port == 0 || port == 2;
}

} // namespace

// Without an attenuator number the same reference goes to every transmission block.
void AccuracyTest::setLoadAttenuator(const QVariantList& freq_list, const QVariantList& s11mg,
                                     const QVariantList& s11ph, const QVariantList& s21mg, const QVariantList& s21ph,
                                     const QVariantList& s12mg, const QVariantList& s12ph, const QVariantList& s22mg,
                                     const QVariantList& s22ph)
{
    guarded("setLoadAttenuator", [&] {
        const AttenuatorReference reference =
            attenuatorReference(freq_list, s11mg, s11ph, s21mg, s21ph, s12mg, s12ph, s22mg, s22ph);
        // An empty s11Mg marks a reference that could not be built. Leaving here, before any block
        // is touched, keeps the references loaded earlier.
        if (reference.s11Mg.isEmpty())
            return;
        if (enabled_transmission) {
            for (const auto& transmission : transmissions)
                transmission->setLoadAttenuator(reference);
        }
        // Not tied to enabled_transmission: the low reflection takes the reference even when
        // transmission is off.
        if (low_reflection)
            low_reflection->setLoadAttenuator(reference);
    });
}

void AccuracyTest::setLoadAttenuator(int num_atten, const QVariantList& freq_list, const QVariantList& s11mg,
                                     const QVariantList& s11ph, const QVariantList& s21mg, const QVariantList& s21ph,
                                     const QVariantList& s12mg, const QVariantList& s12ph, const QVariantList& s22mg,
                                     const QVariantList& s22ph)
{
    guarded("setLoadAttenuator", [&] {
        // The number is checked before the lists are converted. It is bounded by the transmission
        // blocks even when only the low reflection would take the reference: with two blocks, 0
        // and 1 pass and 2 is logged.
        if (num_atten < 0 || num_atten >= int(transmissions.size())) {
            qDebug().noquote() << QStringLiteral("AccuracyTest: setLoadAttenuator(): no attenuator %1; nothing stored.")
                                      .arg(num_atten);
            return;
        }
        const AttenuatorReference reference =
            attenuatorReference(freq_list, s11mg, s11ph, s21mg, s21ph, s12mg, s12ph, s22mg, s22ph);
        if (reference.s11Mg.isEmpty())
            return;
        if (enabled_transmission)
            transmissions[size_t(num_atten)]->setLoadAttenuator(reference);
        if (num_atten == num_atten_for_reflection && low_reflection)
            low_reflection->setLoadAttenuator(reference);
    });
}

// Converts the page's lists and has ReferenceBuilder bring them from the file's frequencies onto
// the test's grid. The result may be empty, so both callers test s11Mg before handing it on.
AttenuatorReference AccuracyTest::attenuatorReference(const QVariantList& freq_list, const QVariantList& s11mg,
                                                      const QVariantList& s11ph, const QVariantList& s21mg,
                                                      const QVariantList& s21ph, const QVariantList& s12mg,
                                                      const QVariantList& s12ph, const QVariantList& s22mg,
                                                      const QVariantList& s22ph) const
{
    const ReferenceBuilder builder(VNAMath::VariantListToVector(freq_list), info.vector_frequency);
    const AttenuatorReference reference = builder.attenuator(
        VNAMath::VariantListToVector(s11mg), VNAMath::VariantListToVector(s11ph), VNAMath::VariantListToVector(s21mg),
        VNAMath::VariantListToVector(s21ph), VNAMath::VariantListToVector(s12mg), VNAMath::VariantListToVector(s12ph),
        VNAMath::VariantListToVector(s22mg), VNAMath::VariantListToVector(s22ph));
    // A reference that could not be placed on the grid would read as "not loaded" in every
    // block and take the limit lines of the earlier one with it: the caller keeps that one.
    // The builder has said why, unless the grid itself is missing.
    if (reference.s11Mg.isEmpty() && info.vector_frequency.isEmpty())
        qWarning("AccuracyTest: setLoadAttenuator(): no frequency grid; the reference is not loaded.");
    return reference;
}

// The order matters: check the port, read the lists, let the wizard remove what this step
// outdates, then store. Removing after the store would drop the measurement just given, since its
// own block is among those cleared.
void AccuracyTest::setAttenuator(int PORT, int num_atten, const QVariantList& r_mg, const QVariantList& r_ph,
                                 const QVariantList& t_mg, const QVariantList& t_ph)
{
    guarded("setAttenuator", [&] {
        if (!isValidPort("setAttenuator", PORT))
            return;
        AttenuatorMeasurement measurement;
        measurement.r_mg = VNAMath::VariantListToVector(r_mg);
        measurement.r_ph = VNAMath::VariantListToVector(r_ph);
        measurement.t_mg = VNAMath::VariantListToVector(t_mg);
        measurement.t_ph = VNAMath::VariantListToVector(t_ph);

        // This comes before the range check on num_atten, so invalidateForAttenuator() has to cope
        // with any number.
        if (f_wizard)
            invalidateForAttenuator(PORT, num_atten);

        if (num_atten < 0 || num_atten >= int(transmissions.size())) {
            qDebug().noquote() << QStringLiteral("AccuracyTest: setAttenuator(): no attenuator %1; nothing stored.")
                                      .arg(num_atten);
            return;
        }
        if (enabled_transmission)
            transmissions[size_t(num_atten)]->setAttenuator(PORT, measurement);
        // The low reflection is judged at the first port of a pair only.
        if (num_atten == num_atten_for_reflection && isFirstOfPair(PORT) && low_reflection)
            low_reflection->setAttenuator(PORT, measurement);
    });
}

// Removes the results that a new measurement of this attenuator at PORT outdates: those of the
// second pair when PORT is in the first, then the pair's own results from this attenuator onwards.
void AccuracyTest::invalidateForAttenuator(int PORT, int num_atten)
{
    // With num_atten_for_reflection at 1, measuring attenuator 0 or 1 clears the low reflection,
    // while attenuator 2 leaves it.
    const bool lowReflectionFollows = num_atten <= num_atten_for_reflection;
    // Port 0 or 1 belongs to the first pair, so the second pair has to be measured again; a
    // measurement at port 2 or 3 skips both resets.
    if (PORT <= 1) {
        resetLaterPortCalibrations(enabled_uncorrected);
        resetSecondPair(true, enabled_transmission, lowReflectionFollows);
    }
    // The pair is cleared when its first port is measured. Clearing it again at port 1 or 3 would
    // discard the result just stored for port 0 or 2.
    if (!isFirstOfPair(PORT))
        return;
    if (enabled_transmission) {
        // Earlier attenuators keep their results: with three blocks and num_atten 1, blocks 1 and
        // 2 lose the pair. A negative number counts as 0, and one past the end clears no
        // transmission block.
        for (int a = qMax(num_atten, 0); a < int(transmissions.size()); ++a)
            transmissions[size_t(a)]->removePortPair(PORT);
    }
    if (lowReflectionFollows && low_reflection)
        low_reflection->removePortPair(PORT);
    // Every short block loses the pair whatever num_atten is, as the shorts count as later steps
    // than all the attenuators.
    for (const auto& shortBlock : high_reflections)
        shortBlock->removePortPair(PORT);
}

void AccuracyTest::setLoadShort(int num_short, const QVariantList& freq_list, const QVariantList& s11mg,
                                const QVariantList& s11ph)
{
    guarded("setLoadShort", [&] {
        ShortReference reference;
        // On failure the reason has already been logged and the block keeps its earlier reference.
        if (!shortReferenceOnGrid("AccuracyTest::setLoadShort()", freq_list, s11mg, s11ph, reference))
            return;
        if (num_short < 0 || num_short >= int(high_reflections.size())) {
            qDebug().noquote() << QStringLiteral("AccuracyTest: setLoadShort(): no short %1; nothing stored.")
                                      .arg(num_short);
            return;
        }
        high_reflections[size_t(num_short)]->setLoadShort(reference);
    });
}

// Stores the measurement in the block of this short, and hands its two complex lists to
// compression when this is the short chosen for it.
void AccuracyTest::setShort(int PORT, int num_short, const QVariantList& S11_smith,
                            const QVariantList& S11_max_smith, const QVariantList& S11mg, const QVariantList& S11ph)
{
    guarded("setShort", [&] {
        if (!isValidPort("setShort", PORT))
            return;
        // Every list is read before the wizard removes anything: a malformed one changes nothing.
        ShortMeasurement measurement;
        readShortMeasurement(S11_smith, S11_max_smith, S11mg, S11ph, measurement);

        // Has to precede the store below, because the port being measured is itself among those
        // removed.
        if (f_wizard)
            invalidateForShort(PORT, num_short);

        if (num_short < 0 || num_short >= int(high_reflections.size())) {
            qDebug().noquote() << QStringLiteral("AccuracyTest: setShort(): no short %1; nothing stored.")
                                      .arg(num_short);
            return;
        }
        high_reflections[size_t(num_short)]->setShort(PORT, measurement);
        if (enabled_compression && compression && num_short == num_short_for_compression)
            compression->setReflection(PORT, measurement.S11_smith, measurement.S11_max_smith);
    });
}

// Works port by port, where the attenuator step works by pairs: PORT and every later port are
// cleared, in this short's block and the later ones.
void AccuracyTest::invalidateForShort(int PORT, int num_short)
{
    const int ports = qMin(info.count_ports, kPortCount);
    if (PORT <= 1) {
        resetLaterPortCalibrations(enabled_uncorrected);
        resetSecondPair(true, enabled_transmission, true);
    }
    // With four ports, PORT 1 and num_short 0, ports 1, 2 and 3 go from every short block while
    // port 0 stays. A negative num_short counts as 0.
    for (int s = qMax(num_short, 0); s < int(high_reflections.size()); ++s) {
        for (int p = PORT; p < ports; ++p)
            high_reflections[size_t(s)]->removePort(p);
    }
    // Compression loses its reflection half only when the short measured is the one it uses or an
    // earlier one; a later short leaves it alone.
    if (enabled_compression && compression && num_short <= num_short_for_compression) {
        for (int p = PORT; p < ports; ++p)
            compression->removeReflectionPort(p);
    }
    // Both load matches are cleared whichever port was measured, but only for device type 1 with
    // Uncorrected enabled.
    if (info.device_type == 1 && enabled_uncorrected && uncorrected) {
        uncorrected->clearLoadMatch(0);
        uncorrected->clearLoadMatch(1);
    }
}
