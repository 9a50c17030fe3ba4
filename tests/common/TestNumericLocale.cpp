// Linked into every test program: right after the application object has taken LC_NUMERIC
// from the environment, the program's own rule is back (numbers with a point), as
// app/main.cpp does for the program. A test that needs another locale sets it itself.
#include "NumericLocale.h"

#include <QCoreApplication>

namespace {

void resetNumericLocaleOfTest()
{
    Os::resetNumericLocale();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(resetNumericLocaleOfTest)
