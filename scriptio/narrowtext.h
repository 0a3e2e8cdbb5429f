// Text crossing between the engine's byte strings and the toolkit's strings,
// in the narrow encoding of the C library's current locale.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <string>

// Converts the whole text, or fails when some character cannot be
// represented; then failedline is the 1-based line of the first such one.
bool tonarrow(const wxString& text, std::string& narrow, std::uint32_t& failedline);

// Converts what is valid and shows each byte that is not as U+FFFD.
wxString fromnarrow(const std::string& bytes);
