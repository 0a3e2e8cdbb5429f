#include "namematch.h"

#include "narrowtext.h"
#include "quorlscript.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace {

const std::array<char, 256> folded = [] {
    std::array<char, 256> table{};
    for (int c = 0; c < 256; ++c)
        table[static_cast<std::size_t>(c)] = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return table;
}();

bool startsignoringasciicase(std::string_view name, std::string_view prefix)
{
    return name.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), name.begin(),
                                                      [](char a, char b) { return foldascii(a) == foldascii(b); });
}

}  // namespace

char foldascii(char c)
{
    return folded[static_cast<unsigned char>(c)];
}

bool holds(std::string_view text, std::string_view sought, bool matchcase)
{
    if (matchcase)
        return text.find(sought) != std::string_view::npos;
    if (sought.size() > text.size())
        return false;
    const char first = sought.front();
    for (std::size_t i = 0; i + sought.size() <= text.size(); ++i) {
        if (foldascii(text[i]) != first)
            continue;
        std::size_t j = 1;
        while (j < sought.size() && foldascii(text[i + j]) == sought[j])
            ++j;
        if (j == sought.size())
            return true;
    }
    return false;
}

long firstnamestarting(const char* typed, std::size_t listed)
{
    std::string prefix;
    std::uint32_t line = 0;
    if (!tonarrow(wxString::FromUTF8(typed), prefix, line) || prefix.empty())
        return -1;
    const std::vector<std::string>& names = quorlscript::stack()->names;
    const std::size_t count = std::min(listed, names.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (names[i].compare(0, prefix.size(), prefix) == 0)
            return static_cast<long>(i);
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (startsignoringasciicase(names[i], prefix))
            return static_cast<long>(i);
    }
    return -1;
}
