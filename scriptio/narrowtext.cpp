#include "narrowtext.h"

#include <cwchar>

bool tonarrow(const wxString& text, std::string& narrow, std::uint32_t& failedline)
{
    const wxScopedCharBuffer converted = text.mb_str(wxConvLibc);
    if (converted.length() > 0 || text.empty()) {
        narrow.assign(converted.data(), converted.length());
        return true;
    }
    // The conversion is all or nothing; find the line that spoils it.
    failedline = 1;
    for (size_t start = 0; start < text.length(); ++failedline) {
        size_t end = text.find('\n', start);
        if (end == wxString::npos)
            end = text.length();
        const wxString line = text.Mid(start, end - start);
        if (!line.empty() && line.mb_str(wxConvLibc).length() == 0)
            return false;
        start = end + 1;
    }
    failedline = 0;
    return false;
}

wxString fromnarrow(const std::string& bytes)
{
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
