// Opening a file at a line in the user's text editor: the command that does
// it, and starting that command. No shell is involved: a command is a list
// of arguments, and the file's path is always one whole argument.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct EditorCommand {
    std::vector<std::string> arguments;  // the program first; empty when there is none to run
    bool linepassed = true;              // false when the editor takes no line
    std::string problem;                 // why there is no command, in plain words
};

// The command for file (an absolute path, UTF-8) at line. A template given
// by the user ("gvim --remote-silent +{line} {file}") is split into
// arguments as a shell would split it, without running anything, and
// {file} and {line} are put into them; a template without {file} gets the
// file as its last argument. An empty template means the desktop's default
// application for plain text, told the line in the form it takes.
EditorCommand editorcommand(const std::string& commandtemplate, const std::string& file, std::uint32_t line);

// Starts the command without waiting for it; gives why it could not start,
// or nothing.
std::string startcommand(const std::vector<std::string>& arguments);
