#pragma once

#include <QString>
#include <QtGlobal>

// The NRP-Z sensor driver. It is not linked: the plug-in binds its twelve functions by name
// on first use, so that the plug-in loads (and answers "no sensor") on a machine without the
// driver. A driver installed later is picked up by the next call.
//
// Every function returns a status: 0 success, negative an error, positive a warning.
using NrpzStatus = qint32;
using NrpzSession = quint32;

namespace Nrpz {
constexpr int MessageSize = 256; // the text buffer of errorMessage and errorQuery
constexpr qint32 Channel = 1;
}

struct NrpzDriver
{
    NrpzStatus (*setTimeout)(quint32 milliseconds);
    NrpzStatus (*init)(const char* resource, quint16 identificationQuery, quint16 reset, NrpzSession* session);
    NrpzStatus (*chanMode)(NrpzSession session, qint32 channel, qint32 mode);
    NrpzStatus (*chanSetCorrectionFrequency)(NrpzSession session, qint32 channel, double frequency);
    NrpzStatus (*chanZero)(NrpzSession session, qint32 channel);
    NrpzStatus (*chanIsZeroComplete)(NrpzSession session, qint32 channel, quint16* complete);
    NrpzStatus (*chanInitiate)(NrpzSession session, qint32 channel);
    NrpzStatus (*chanIsMeasurementComplete)(NrpzSession session, qint32 channel, quint16* complete);
    NrpzStatus (*fetchMeasurement)(NrpzSession session, qint32 channel, double* watts);
    NrpzStatus (*close)(NrpzSession session);
    NrpzStatus (*errorMessage)(NrpzSession session, NrpzStatus status, char* message);
    NrpzStatus (*errorQuery)(NrpzSession session, qint32* code, char* message);

    // The driver's name, "rsnrpz_32"; the environment variable DUNMORE_NRPZ_LIBRARY (a name or
    // a path) takes precedence.
    static QString libraryName();

    // The bound driver, or null with the reason in *failure while the library or one of its
    // functions cannot be found. Thread-safe; once bound, the driver stays loaded.
    static const NrpzDriver* bind(QString* failure);
};
