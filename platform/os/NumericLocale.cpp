#include "NumericLocale.h"

#include <clocale>
#include <locale.h>

namespace Os {

void resetNumericLocale()
{
    std::setlocale(LC_NUMERIC, "C");
}

CNumericLocaleScope::CNumericLocaleScope()
{
    // A thread locale that copies the thread's current one and takes only the number format of
    // "C".
    locale_t current = duplocale(uselocale(locale_t(0)));
    if (!current)
        return;
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", current);
    if (!c) {
        freelocale(current);
        return;
    }
    cLocale = c;
    previous = uselocale(c);
}

CNumericLocaleScope::~CNumericLocaleScope()
{
    if (!cLocale)
        return;
    uselocale(static_cast<locale_t>(previous));
    freelocale(static_cast<locale_t>(cLocale));
}

} // namespace Os
