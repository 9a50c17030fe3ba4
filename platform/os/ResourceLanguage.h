#pragma once

namespace Os {

// The test templates exist in a default and a Russian variant under one resource path, and
// the resource system picks the variant from the default QLocale. This makes that locale
// follow the program's language (0 English, 1 Russian: the settings' localization), so that
// pages come in the program's language and not in the operating system's. Call it once the
// configuration is chosen and before the first page is built.
//
// Numbers are not affected where the program writes them for instruments, reports and pages:
// those go through QLocale::c(), QString::number or the C library (kept at "C" by
// resetNumericLocale()). Only text formatted with QLocale() itself follows the language.
void selectResourceLanguage(int localization);

} // namespace Os
