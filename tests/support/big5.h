#pragma once

#include "tables/cp950.h"

#include <string>

// Test texts are written in UTF-8; the tables hold code page 950.
inline std::string big5(const char* utf8)
{
    return tables::toCp950(utf8);
}
