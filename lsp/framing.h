// The Language Server Protocol's base layer: each message is a block of
// headers ("Content-Length: 42\r\n"), an empty line, and that many bytes of
// JSON. Read from any bytes: a header block that cannot be read, or a
// message over the size limit, is reported and passed over, and reading goes
// on with the next message; nothing read is ever trusted for more memory
// than the limit.
#pragma once

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <string_view>

struct Frame {
    enum class Kind {
        message,    // body holds the message's bytes
        oversized,  // a message over the limit or the memory left, passed over whole
        badheader,  // headers without a readable Content-Length; problem says what
        end,        // no more input (or input that ends inside a message)
    };
    Kind kind = Kind::end;
    std::string body;
    std::string problem;
};

class FrameReader {
public:
    // Headers longer than this are refused: no header needs more.
    static constexpr std::size_t headerlimit = 8192;

    FrameReader(std::istream& in, std::size_t limit) : in_(in), limit_(limit) {}

    Frame next();

private:
    // Reads one header line without its "\r\n" (or "\n"); false at the end of
    // input. A line over headerlimit is cut there and marked too long.
    bool readline(std::string& line, bool& toolong);

    std::istream& in_;
    std::size_t limit_;
    // A line read while looking for a message's start that holds the start
    // of the next one: the body of a message whose headers were unreadable
    // runs into the next "Content-Length:" without a line break.
    std::string pending_;
};

// Writes a message with its header.
void writeframe(std::ostream& out, std::string_view body);
