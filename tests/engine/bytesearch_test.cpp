// The searches that cut statements sixteen bytes at a time, against plain
// loops: at every length around their blocks, with the match anywhere or
// nowhere, and with readable bytes past the text's end that hold matches the
// search must not take.
#include "bytesearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using quorlscript_detail::findcounting;
using quorlscript_detail::firstof;

constexpr std::size_t longest = 3 * 16 + 5;

std::size_t plainfirstof(std::string_view text, std::size_t from)
{
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] == ' ' || text[i] == '=')
            return i;
    return std::string_view::npos;
}

TEST(FirstOf, AgreesWithAPlainLoopAtEveryLengthStartAndMatch)
{
    for (std::size_t size = 0; size <= longest; ++size)
        for (std::size_t match = 0; match <= size; ++match)  // size: no match
            for (std::size_t past : {std::size_t{0}, std::size_t{1}, std::size_t{15}, std::size_t{16}}) {
                // Bytes past the text are matches of both kinds.
                std::string buffer(size, 'n');
                if (match < size)
                    buffer[match] = match % 2 ? '=' : ' ';
                buffer.append(past, '=');
                const std::string_view text(buffer.data(), size);
                for (std::size_t from = 0; from <= size; from += 5)
                    ASSERT_EQ((firstof<' ', '='>(text, from, buffer.size())), plainfirstof(text, from))
                        << "length " << size << ", match at " << match << ", " << past << " past, from " << from;
            }
}

TEST(FindCounting, StopsAtTheFirstStopAndCountsWhatComesBefore)
{
    for (std::size_t size = 0; size <= longest; ++size)
        for (std::size_t stop = 0; stop <= size; ++stop) {  // size: no stop
            std::string text;
            for (std::size_t i = 0; i < size; ++i)
                text += i % 3 == 1 ? '\n' : 'x';
            if (stop < size)
                text[stop] = ';';
            text += ";\n\n";  // after the end: neither taken nor counted
            const char* const end = text.data() + size;
            const auto [found, counted] = findcounting<';', '\n'>(text.data(), end);
            ASSERT_EQ(found, text.data() + stop) << "length " << size << ", stop at " << stop;
            ASSERT_EQ(counted, static_cast<std::size_t>(std::count(text.data(), text.data() + stop, '\n')))
                << "length " << size << ", stop at " << stop;
        }
}

}  // namespace
