// quorlscript-language-server: the Language Server Protocol over standard
// input and output, for every editor that speaks it.
#include "framing.h"
#include "server.h"
#include "version.h"

#include <clocale>
#include <cstring>
#include <iostream>

namespace {

// A message bigger than this is refused: a document of a million variables
// is about 40 MB.
constexpr std::size_t messagelimit = std::size_t{256} << 20;

const char usage[] = "Usage: quorlscript-language-server [--stdio]\n"
                     "The quorlscript language server: editors start it and speak the Language\n"
                     "Server Protocol with it over standard input and output. It reports the error\n"
                     "that ends a document's evaluation, hover with a variable's type and value,\n"
                     "go to definition of a $name, the document's symbols and completion.\n"
                     "\n"
                     "  --stdio     speak over standard input and output (the only way; accepted\n"
                     "              because editors pass it)\n"
                     "  --help      show this help and exit\n"
                     "  --version   show the version and exit\n"
                     "\n"
                     "Exit status: 0 after the client's shutdown and exit, 1 when input ends or\n"
                     "exit comes without shutdown, 2 for a usage error.\n";

int serve()
{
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
    }
    // The end of input without "exit": what changed is still told.
    server.publishchanged();
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_CTYPE, "");
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::cout << usage;
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::cout << "quorlscript-language-server (quorlview) " QUORLVIEW_VERSION "\n";
            return 0;
        }
        if (std::strcmp(argv[i], "--stdio") != 0) {
            std::cerr << "quorlscript-language-server: unknown option " << argv[i] << '\n' << usage;
            return 2;
        }
    }
    return serve();
}
