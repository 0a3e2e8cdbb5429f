// quorlscript-language-server: the Language Server Protocol over standard
// input and output, for every editor that speaks it.
#include "framing.h"
#include "server.h"

#include <clocale>
#include <iostream>

namespace {

// A message bigger than this is refused: a document of a million variables
// is about 40 MB.
constexpr std::size_t messagelimit = std::size_t{256} << 20;

}  // namespace

int main()
{
    std::setlocale(LC_CTYPE, "");
    std::ios::sync_with_stdio(false);
    FrameReader reader(std::cin, messagelimit);
    Server server(std::cout);
    for (;;) {
        const Frame frame = reader.next();
        if (frame.kind == Frame::Kind::end)
            break;
        server.handle(frame);
        if (server.ended())
            return server.exitstatus();
        // A burst of changes is evaluated once: only when no more input is
        // already waiting.
        if (std::cin.rdbuf()->in_avail() <= 0)
            server.publishchanged();
        if (std::cin.rdbuf()->in_avail() <= 0)
            server.analyseevaluated();
    }
    // The end of input without "exit": what changed is still told.
    server.publishchanged();
    return 1;
}
