// Running a built program as a user runs it from a shell: its standard
// output, standard error and exit status.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

struct Outcome {
    std::string out, err;
    int status = -1;
};

inline std::string slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program in folder under the locale lang, after the shell command
// in before (which ends with "&&" or ";") when there is one.
inline Outcome runprogram(const std::string& folder, const char* program, const std::string& args,
                          const char* lang = "C.UTF-8", const std::string& before = "")
{
    // ctest runs cases in parallel: each needs a file of its own.
    std::string err = ::testing::TempDir() + "program-stderr-XXXXXX";
    close(mkstemp(err.data()));
    const std::string command = "cd '" + folder + "' && " + before + " LC_ALL= LC_CTYPE= LANG=" + lang + " '" +
                                program + "' " + args + " 2>'" + err + "'";
    Outcome run;
    FILE* pipe = popen(command.c_str(), "r");
    std::array<char, 4096> buffer;
    for (std::size_t n; (n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0;)
        run.out.append(buffer.data(), n);
    const int wait = pclose(pipe);
    run.status = WIFEXITED(wait) ? WEXITSTATUS(wait) : -1;
    run.err = slurp(err);
    std::remove(err.c_str());
    return run;
}

}  // namespace testing_support
