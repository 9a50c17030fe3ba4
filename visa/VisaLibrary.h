#pragma once

#include "PellanGlobal.h"

#include <QString>

#include <mutex>

// The VISA values this library passes. Sessions and find lists are handles,
// a status is negative for an error, zero for success and positive for success
// with a completion code.
using ViStatus = qint32;
using ViSession = quint32;
using ViFindList = quint32;
using ViUInt32 = quint32;
using ViAttr = quint32;
using ViAttrState = quint32;

namespace Visa {
constexpr ViAttr TermCharAttribute = 0x3FFF0018;
constexpr ViAttr TimeoutAttribute = 0x3FFF001A;
// viRead filled the whole buffer and more of the reply is waiting.
constexpr ViStatus SuccessMaxCount = 0x3FFF0006;
// What every entry returns while its function cannot be bound (0xBFFF00A9).
constexpr ViStatus UnresolvedStatus = -1073807191;
constexpr int DescriptorSize = 256;
constexpr int ReadBufferSize = 4096;
} // namespace Visa

// The VISA library is not linked: it is loaded by name the first time any entry
// below is called, and each entry binds its own function on its first call. While
// an entry cannot be bound it returns Visa::UnresolvedStatus and tries again on its
// next call, so a VISA installation that appears later is still picked up.
class PELLAN_EXPORT VisaLibrary
{
public:
    enum Entry {
        OpenDefaultRM,
        FindRsrc,
        FindNext,
        Open,
        Close,
        SetAttribute,
        Read,
        Write,
        Printf,
        Scanf,
        Queryf,
        EntryCount
    };

    // "visa32" on Windows, "visa" elsewhere; the environment variable
    // PELLAN_VISA_LIBRARY (a name or a path) takes precedence.
    static QString libraryName();

    // The bound function of an entry, or null while it cannot be bound.
    static QFunctionPointer function(Entry entry);

private:
    static QFunctionPointer bind(Entry entry);
    static std::mutex &bindLock();
    friend class tst_VisaLibrary;
};

PELLAN_EXPORT ViStatus viOpenDefaultRM(ViSession *defaultRM);
PELLAN_EXPORT ViStatus viFindRsrc(ViSession session, const char *expression, ViFindList *findList,
                                  ViUInt32 *count, char *descriptor);
PELLAN_EXPORT ViStatus viFindNext(ViFindList findList, char *descriptor);
PELLAN_EXPORT ViStatus viOpen(ViSession defaultRM, const char *resource, ViUInt32 accessMode,
                              ViUInt32 openTimeout, ViSession *session);
PELLAN_EXPORT ViStatus viClose(ViSession session);
PELLAN_EXPORT ViStatus viSetAttribute(ViSession session, ViAttr attribute, ViAttrState value);
PELLAN_EXPORT ViStatus viRead(ViSession session, unsigned char *buffer, ViUInt32 count, ViUInt32 *returnCount);
PELLAN_EXPORT ViStatus viWrite(ViSession session, const unsigned char *buffer, ViUInt32 count,
                               ViUInt32 *returnCount);
// The formatted-I/O entries pass a format without conversions and nothing else.
PELLAN_EXPORT ViStatus viPrintf(ViSession session, const char *format);
PELLAN_EXPORT ViStatus viScanf(ViSession session, const char *format);
PELLAN_EXPORT ViStatus viQueryf(ViSession session, const char *writeFormat, const char *readFormat);
