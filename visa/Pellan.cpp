/*
 * Defines the constructor out of line, so the library itself holds its code.
 */
#include "Pellan.h"

Pellan::Pellan() = default;
