/*
 * Compares stored names, and rendered values on request, with typed text byte by byte, taking
 * ASCII letters in either case through one lookup table. A search folds the sought text once in
 * soughtform; holds then folds only the text it scans, so both need the same matchcase. Typed
 * beginnings are looked for row by row instead, the map turning each row into an index into the
 * store's names.
 */
#include "namematch.h"

#include "narrowtext.h"
#include "quorlscript.h"

#include <boost/any.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

namespace {

// Bytes from 128 up map to themselves, so letters outside ASCII match only byte for byte.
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
    // Where char is signed, a byte above 127 would index before the table without this cast.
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
        // Only text is folded here: an ASCII capital left in sought would never match.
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

std::string soughtform(std::string text, bool matchcase)
{
    if (!matchcase)
        std::transform(text.begin(), text.end(), text.begin(), foldascii);
    return text;
}

bool entrymatches(std::size_t entry, std::string_view sought, const FindOptions& options)
{
    if (holds(quorlscript::stack()->names[entry], sought, options.matchcase))
        return true;
    if (!options.values)
        return false;
    try {
        return holds(quorlscript::render(entry, 0), sought, options.matchcase);
    } catch (const QRL_EXCEPTION&) {  // a type ID outside the six: nothing to hold
        return false;
    } catch (const boost::bad_any_cast&) {  // a value not held as its type says
        return false;
    }
}

long firstnamestarting(const char* typed, std::size_t rows, const RowMap& map)
{
    std::string prefix;
    std::uint32_t line = 0;
    // An empty prefix would match the first row that has a name, so it gives -1 instead.
    if (!tonarrow(wxString::FromUTF8(typed), prefix, line) || prefix.empty())
        return -1;
    const std::vector<std::string>& names = quorlscript::stack()->names;
    const auto nameat = [&](std::size_t row) -> const std::string* {
        const std::size_t entry = map.entry(row);
        return entry < names.size() ? &names[entry] : nullptr;
    };
    // With rows Beta and beta, typing "be" gives row 1 here; "BE" finds nothing here, and the
    // second pass gives row 0.
    for (std::size_t row = 0; row < rows; ++row) {
        const std::string* name = nameat(row);
        if (name && name->compare(0, prefix.size(), prefix) == 0)
            return static_cast<long>(row);
    }
    for (std::size_t row = 0; row < rows; ++row) {
        const std::string* name = nameat(row);
        if (name && startsignoringasciicase(*name, prefix))
            return static_cast<long>(row);
    }
    return -1;
}
