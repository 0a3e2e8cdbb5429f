#include "narrowtext.h"

#include "unicode.h"

#include <climits>
#include <cwchar>

namespace {

// Converts character by character, as the C library's whole-string
// conversion does, but without it: where its encoding lacks them, the library
// drops Unicode tag characters, and its whole-string conversion then writes
// one byte short of the size it gave, or fails an assertion when the result
// is empty.
bool converts(const wxString& text, std::string& narrow)
{
    narrow.clear();
    narrow.reserve(text.length());
    std::mbstate_t state{};
    char bytes[MB_LEN_MAX];
    const wxWCharBuffer wide = text.wc_str();
    for (std::size_t i = 0; i < text.length(); ++i) {
        const std::size_t n = std::wcrtomb(bytes, wide[i], &state);
        if (n == static_cast<std::size_t>(-1))
            return false;
        narrow.append(bytes, n);
    }
    return true;
}

}  // namespace

bool tonarrow(const wxString& text, std::string& narrow, std::uint32_t& failedline)
{
    if (converts(text, narrow))
        return true;
    // The conversion is all or nothing; find the line that spoils it.
    failedline = 1;
    std::string ignored;
    for (size_t start = 0; start < text.length(); ++failedline) {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = text.length();
        if (!converts(text.Mid(start, end - start), ignored))
            return false;
        start = end + 1;
    }
    failedline = 0;
    return false;
}

wxString fromnarrow(const std::string& bytes)
{
    // In a UTF-8 locale valid bytes are UTF-8 already, and the toolkit's own
    // decoder is much quicker than the C library's conversion: a million
    // names are listed on one open.
    if (isutf8locale() && isvalidutf8(bytes.data(), bytes.size()))
        return wxString::FromUTF8Unchecked(bytes.data(), bytes.size());
    const wxString whole(bytes.data(), wxConvLibc, bytes.size());
    if (!whole.empty() || bytes.empty())
        return whole;

    wxString shown;
    std::mbstate_t state{};
    for (std::size_t i = 0; i < bytes.size();) {
        wchar_t wc = 0;
        const std::size_t n = std::mbrtowc(&wc, bytes.data() + i, bytes.size() - i, &state);
        if (n == static_cast<std::size_t>(-1) || n == static_cast<std::size_t>(-2)) {
            shown += wxUniChar(0xFFFD);
            state = std::mbstate_t{};
            ++i;
        } else {
            shown += wxUniChar(static_cast<wxUint32>(wc));
            i += n == 0 ? 1 : n;
        }
    }
    return shown;
}
