#pragma once

namespace Os {

// Sets the C library's number format back to "C" (a "." before the decimals). Creating the
// application object takes the whole locale from the environment, so under a comma locale
// printf, strtod and the libraries built on them would write and read "1,5". The program
// calls this right after creating the application object.
void resetNumericLocale();

} // namespace Os
