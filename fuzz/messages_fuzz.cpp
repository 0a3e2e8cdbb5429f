// The language server on arbitrary input: framed or not, JSON or not, any
// method with any parameters. It answers without failing, every answer is a
// framed JSON message, and it ends when the input does.
#include "framing.h"
#include "quorlscript.h"
#include "server.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::ostringstream out;
    {
        constexpr std::size_t limit = 1 << 16;
        FrameReader reader(in, limit);
        Server server(out);
        for (std::size_t frames = 0; frames <= size + 1; ++frames) {
            const Frame frame = reader.next();
            if (frame.kind == Frame::Kind::end)
                break;
            server.handle(frame);
            if (server.ended())
                break;
            server.publishchanged();
        }
        server.publishchanged();
    }
    // Every answer is a frame holding JSON.
    std::istringstream answers(out.str());
    FrameReader reader(answers, std::size_t{1} << 30);
    for (Frame frame = reader.next(); frame.kind != Frame::Kind::end; frame = reader.next())
        if (frame.kind != Frame::Kind::message || nlohmann::json::parse(frame.body, nullptr, false).is_discarded())
            std::abort();
    quorlscript::clear();
    return 0;
}
