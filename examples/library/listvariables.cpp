// Lists the variables of a quorlscript file, one "name: TYPE value" line each,
// or says where its error is. Built on the installed engine; see
// CMakeLists.txt (find_package) or the README (pkg-config).
#include <quorlscript/quorlscript.h>
#include <quorlscript/scriptrun.h>

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: listvariables FILE\n";
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    if (!file) {
        std::cerr << argv[1] << ": cannot be read\n";
        return 2;
    }
    std::ostringstream text;
    text << file.rdbuf();

    // The variables defined before an error stay in the store, so they are
    // listed either way.
    const std::optional<ScriptError> error = runscript(text.str());
    const VariableStack& store = *quorlscript::stack();
    for (std::size_t i = 0; i < store.names.size(); ++i)
        std::cout << store.names[i] << ": " << typetext(store.types[i]) << ' ' << quorlscript::render(i, 0) << '\n';
    if (error) {
        std::cerr << argv[1] << ':' << error->line << ": error: " << error->message << '\n';
        return 1;
    }
    return 0;
}
