#pragma once

#include "PellanGlobal.h"

// The library's own exported class; it holds nothing.
class PELLAN_EXPORT Pellan
{
public:
    Pellan();
};
