// The language server's base layer: framed messages out of any bytes.
#include "framing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// What a reader gives for the input, frame by frame, until the end: the body
// of a message, or the kind of what was passed over.
std::vector<std::string> frames(const std::string& input, std::size_t limit = 100)
{
    // Each call gets a new stream and a new reader, so no case inherits bytes or state from the
    // one before it.
    std::istringstream in(input);
    FrameReader reader(in, limit);
    std::vector<std::string> seen;
    // The bound keeps a reader that fails to report the end from hanging the test. The longest
    // cases here give two entries and then the end, so twenty calls leave ample room.
    for (int i = 0; i < 20; ++i) {
        const Frame frame = reader.next();
        switch (frame.kind) {
        case Frame::Kind::message:
            seen.push_back(frame.body);
            break;
        case Frame::Kind::oversized:
            seen.emplace_back("(oversized)");
            break;
        case Frame::Kind::badheader:
            seen.push_back("(bad: " + frame.problem + ")");
            break;
        case Frame::Kind::end:
            // Input cut off inside a header block or a body comes out here too: the unfinished
            // message leaves no entry, which is why those cases expect an empty list.
            return seen;
        }
    }
    // Reached after twenty frames without an end; the extra entry makes the comparison fail
    // visibly.
    seen.emplace_back("(no end)");
    return seen;
}

struct FramingCase {
    const char* what;
    std::string input;
    std::vector<std::string> expected;
};

TEST(Framing, ReadsMessagesAndPassesOverWhatItCannotRead)
{
    using Frames = std::vector<std::string>;
    // Where a refused frame is followed by "ok", the second entry proves that the reader found the
    // next header again. The oversized body has 101 bytes, one more than the default limit of 100.
    const std::vector<FramingCase> cases{
        {"two messages", "Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]", Frames{"{}", "[1]"}},
        {"other headers, any case, bare line feeds",
         "Content-Type: application/vscode-jsonrpc; charset=utf-8\ncontent-length:  4 \n\nnull", Frames{"null"}},
        {"blank lines between messages", "\r\n\r\nContent-Length: 1\r\n\r\n1", Frames{"1"}},
        {"nothing", "", Frames{}},
        {"ends inside the headers", "Content-Length: 5\r\n", Frames{}},
        {"ends inside the body", "Content-Length: 5\r\n\r\nabc", Frames{}},
        {"no length, then a message", "Content-Type: x\r\n\r\nContent-Length: 2\r\n\r\nok",
         Frames{"(bad: a header block has no Content-Length)", "ok"}},
        {"a length that is not a number, its body passed over as junk, then a message",
         "Content-Length: -3\r\n\r\nabcContent-Length: 2\r\n\r\nok",
         Frames{"(bad: Content-Length is not a number of bytes)", "ok"}},
        {"a length beyond any number", "Content-Length: 99999999999999999999999\r\n\r\n",
         Frames{"(bad: Content-Length is not a number of bytes)"}},
        {"over the limit: passed over whole, in step",
         "Content-Length: 101\r\n\r\n" + std::string(101, 'x') + "Content-Length: 2\r\n\r\nok",
         Frames{"(oversized)", "ok"}},
        {"a line without a colon, its body passed over by its length",
         "Content-Length: 3\r\nbogus\r\n\r\nabcContent-Length: 2\r\n\r\nok",
         Frames{"(bad: a header line has no ':')", "ok"}},
        {"a header line too long", std::string(9000, 'a') + "\r\n\r\nContent-Length: 2\r\n\r\nok",
         Frames{"(bad: a header line is longer than 8192 bytes)", "ok"}},
        {"junk before the next message on one line", "{\"id\":1}Content-Length: 2\r\n\r\nok", Frames{"ok"}},
    };
    for (const FramingCase& c : cases)
        EXPECT_EQ(frames(c.input), c.expected) << c.what;
}

TEST(Framing, WritesWhatItReads)
{
    std::ostringstream out;
    writeframe(out, "{\"jsonrpc\":\"2.0\"}");
    writeframe(out, "");
    // The body {"jsonrpc":"2.0"} has 17 bytes. An empty body still gets its header and blank line,
    // and nothing separates one body from the next header.
    EXPECT_EQ(out.str(), "Content-Length: 17\r\n\r\n{\"jsonrpc\":\"2.0\"}Content-Length: 0\r\n\r\n");
    // An empty message must come back as an empty string, distinct from the end of input, which
    // adds no entry.
    EXPECT_EQ(frames(out.str()), (std::vector<std::string>{"{\"jsonrpc\":\"2.0\"}", ""}));
}

}  // namespace
