#pragma once

#include <string>
#include <string_view>

namespace torv {

// Conversions between UTF-8 (sources, terminals, file names) and the
// single-byte Windows-1251 texts of the core.

// Characters that Windows-1251 cannot hold, and bytes that are not valid
// UTF-8, become "?".
std::string Cp1251FromUtf8(std::string_view utf8);

// The one unassigned byte, 0x98, becomes "?".
std::string Utf8FromCp1251(std::string_view cp1251);

}  // namespace torv
