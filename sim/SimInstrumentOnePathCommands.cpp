// Commands the one-path accuracy pages send around their cable measurement: discarding a
// calibration collection in progress.
#include "SimInstrument.h"

void SimInstrument::registerOnePathCommands()
{
    SimCommandTable &t = m_commands;

    // Drops the standards measured so far and the terms written but not saved: no collection
    // is pending afterwards. The correction in use is left as it is.
    t.add("SENSe#:CORRection:COLLect:CLEar", [this](SimCall &c) {
        if (!checkChannel(c))
            return;
        m_autoComplete.stop();
        m_collectionPending = false;
        m_pendingType = CalibrationType::None;
        m_pendingPorts.clear();
        m_write = CoefficientWrite();
    });
}
