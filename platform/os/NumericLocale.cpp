#include "NumericLocale.h"

#include <clocale>

namespace Os {

void resetNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace Os
