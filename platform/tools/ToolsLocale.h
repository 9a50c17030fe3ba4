#pragma once

namespace Tools {

// The interface languages. The numbers are stored in settings and passed to pages.
enum Locale {
    English = 0,
    Russian = 1,
};

} // namespace Tools
