// A desktop entry's Exec line made into the arguments that open one file,
// by the rules of desktop entries' Exec keys, and told the line to go to
// when the editor it runs is one whose way of taking a line is known. The
// line is split into words first and the file put into them afterwards, so
// the file is always one whole argument, never text that is read again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct DesktopEntry {
    std::string id;        // the entry's ID without ".desktop", such as "org.gnome.gedit"
    std::string exec;      // the Exec value, as the key file reader gives it
    std::string name;      // the translated Name, for %c
    std::string icon;      // the Icon value, for %i; empty when there is none
    std::string location;  // the entry's own file, for %k
};

struct ExecArguments {
    std::vector<std::string> arguments;  // the program first
    bool linepassed = false;
    std::string problem;  // why the line cannot be read, in plain words; then no arguments
};

// The arguments that open file (an absolute path) at line. %f and %F become
// the path, %u and %U its file:// URI, each one argument; a line without
// any of them gets the path as its last argument. Where the editor is known,
// the line goes in as that editor takes it, and the file then goes as its
// path, which desktop entries allow for %u too.
ExecArguments execarguments(const DesktopEntry& entry, const std::string& file, std::uint32_t line);

// The names an editor may be known by, from the words of its command: the
// program, looked through the wrappers a line may start with ("env" with its
// options and assignments, "flatpak run" with its options, which gives the
// application's ID and the command it runs). Empty when the words cannot be
// seen through.
std::vector<std::string> programnames(const std::vector<std::string>& words);

// The arguments that tell the editor known by name to open file at line,
// for the editors we know; empty for any other.
std::vector<std::string> withline(const std::string& name, const std::string& file, std::uint32_t line);
