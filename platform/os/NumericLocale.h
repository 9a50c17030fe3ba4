#pragma once

namespace Os {

// Sets the C library's number format back to "C" (a "." before the decimals). Creating the
// application object takes the whole locale from the environment, so under a comma locale
// printf, strtod and the libraries built on them would write and read "1,5". The program
// calls this right after creating the application object.
void resetNumericLocale();

// While it exists, the calling thread alone formats and reads numbers in "C", whatever the
// process's locale: for libraries that write numbers into files with printf, so that a file
// never depends on who set which locale last. Other threads are not touched.
class CNumericLocaleScope
{
public:
    CNumericLocaleScope();
    ~CNumericLocaleScope();
    CNumericLocaleScope(const CNumericLocaleScope&) = delete;
    CNumericLocaleScope& operator=(const CNumericLocaleScope&) = delete;

private:
    void* cLocale = nullptr;
    void* previous = nullptr;
};

} // namespace Os
