#include "framing.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <new>

namespace {

constexpr std::string_view lengthheader = "Content-Length:";

bool sameignoringcase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The length a Content-Length header gives: digits only, no sign.
bool parselength(std::string_view value, std::size_t& length)
{
    value = trimmed(value);
    if (value.empty() || !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), length);
    return error == std::errc() && end == value.data() + value.size();
}

// Where the next message's header starts in a line of something else.
std::size_t findlengthheader(std::string_view line)
{
    for (std::size_t at = 0; at + lengthheader.size() <= line.size(); ++at)
        if (sameignoringcase(line.substr(at, lengthheader.size()), lengthheader))
            return at;
    return std::string_view::npos;
}

}  // namespace

bool FrameReader::readline(std::string& line, bool& toolong)
{
    line.clear();
    toolong = false;
    if (!pending_.empty()) {
        line.swap(pending_);
        return true;
    }
    bool any = false;
    for (int c = in_.get(); c != std::char_traits<char>::eof(); c = in_.get()) {
        any = true;
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return true;
        }
        if (line.size() < headerlimit)
            line.push_back(static_cast<char>(c));
        else
            toolong = true;
    }
    return any && !line.empty();
}

// A header block is the lines up to an empty line; a "Content-Length:" always
// starts one, so that the bytes of a message that could not be read (which
// run into the next message's header) are dropped and the next message is
// read whole.
Frame FrameReader::next()
{
    Frame frame;
    std::string line;
    bool toolong = false;
    bool sawheader = false;
    bool havelength = false;
    std::size_t length = 0;
    for (;;) {
        if (!readline(line, toolong))
            return frame;  // the end, also inside a header block
        if (line.empty()) {
            if (!sawheader)
                continue;  // blank lines between messages
            break;
        }
        const std::size_t start = findlengthheader(line);
        if (start != std::string::npos && sawheader && (start > 0 || !frame.problem.empty())) {
            pending_ = line.substr(start);
            frame.kind = Frame::Kind::badheader;
            if (frame.problem.empty())
                frame.problem = "a header block has no Content-Length";
            return frame;
        }
        if (start != std::string::npos && start > 0)
            line.erase(0, start);  // the rest of a message already reported
        sawheader = true;
        if (toolong) {
            frame.problem = "a header line is longer than " + std::to_string(headerlimit) + " bytes";
            continue;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos) {
            frame.problem = "a header line has no ':'";
            continue;
        }
        if (!sameignoringcase(trimmed(std::string_view(line).substr(0, colon)), "Content-Length"))
            continue;  // other headers (Content-Type) say nothing the server needs
        if (!parselength(std::string_view(line).substr(colon + 1), length)) {
            frame.problem = "Content-Length is not a number of bytes";
            continue;
        }
        havelength = true;
    }
    if (!havelength) {
        frame.kind = Frame::Kind::badheader;
        if (frame.problem.empty())
            frame.problem = "a header block has no Content-Length";
        return frame;
    }
    // A known length keeps the stream in step whatever else was wrong.
    if (length > limit_ || !frame.problem.empty()) {
        in_.ignore(
            static_cast<std::streamsize>(std::min<std::size_t>(length, std::numeric_limits<std::streamsize>::max())));
        if (frame.problem.empty())
            frame.problem = "a message of " + std::to_string(length) + " bytes is over the limit of " +
                            std::to_string(limit_) + " bytes";
        frame.kind = in_.eof() ? Frame::Kind::end : length > limit_ ? Frame::Kind::oversized : Frame::Kind::badheader;
        return frame;
    }
    try {
        frame.body.resize(length);
    } catch (const std::bad_alloc&) {
        in_.ignore(static_cast<std::streamsize>(length));
        frame.kind = in_.eof() ? Frame::Kind::end : Frame::Kind::oversized;
        frame.problem = "a message of " + std::to_string(length) + " bytes is more than the memory left can hold";
        return frame;
    }
    in_.read(frame.body.data(), static_cast<std::streamsize>(length));
    if (static_cast<std::size_t>(in_.gcount()) != length) {
        frame.body.clear();
        frame.kind = Frame::Kind::end;
        return frame;
    }
    frame.kind = Frame::Kind::message;
    return frame;
}

void writeframe(std::ostream& out, std::string_view body)
{
    out << "Content-Length: " << body.size() << "\r\n\r\n";
    out.write(body.data(), static_cast<std::streamsize>(body.size()));
    out.flush();
}
