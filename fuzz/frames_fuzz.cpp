// The language server's message reader on arbitrary bytes: every call makes
// progress, no message is over the limit, and the input always ends.
#include "framing.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    constexpr std::size_t limit = 64;
    FrameReader reader(in, limit);
    // Each frame but the last takes at least one byte of the input.
    for (std::size_t frames = 0; frames <= size + 1; ++frames) {
        const Frame frame = reader.next();
        if (frame.body.size() > limit)
            std::abort();
        if (frame.kind == Frame::Kind::end)
            return 0;
    }
    std::abort();  // more frames than bytes: a call that read nothing
}
