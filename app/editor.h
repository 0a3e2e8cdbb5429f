// Opening a file at a line in the user's text editor: the command that does
// it, starting it, and what became of it. No shell is involved: a command is
// a list of arguments, and the file's path is always one whole argument.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct EditorCommand {
    std::vector<std::string> arguments;  // the program first; empty when there is none to run
    bool linepassed = true;              // false when the editor takes no line
    std::string problem;                 // why there is no command, in plain words
    std::string program;                 // the editor's name, as the status line says it
    // The desktop entry to start through GIO, as the file manager starts it,
    // when the command needs nothing GIO cannot give it (the line); then
    // arguments is only what GIO's command would be.
    std::string desktopfile;
    std::string file;  // the file to open, for GIO
};

// The command for file (an absolute path, UTF-8) at line. A template given
// by the user ("gvim --remote-silent +{line} {file}") is split into
// arguments as a shell would split it, without running anything, and
// {file} and {line} are put into them; a template without {file} gets the
// file as its last argument. An empty template means the desktop's default
// application for plain text: its desktop entry's command, told the line in
// the form the editor takes where that is known; one that runs in a terminal
// runs in x-terminal-emulator.
EditorCommand editorcommand(const std::string& commandtemplate, const std::string& file, std::uint32_t line);

// What became of a started editor.
struct EditorOutcome {
    enum class Kind {
        opened,      // started, and still running after a second or ended with success by then
        notstarted,  // could not be started: message says why
        endedatonce  // ended within a second with a failure: status, and message if it wrote one
    };
    Kind kind = Kind::opened;
    std::string program;
    std::string message;
    int status = 0;  // the exit status, or the signal's number when signalled is true
    bool signalled = false;
};

// How long an editor must run, or end with success, to count as opened.
inline constexpr unsigned editorgraceperiodms = 1000;

// Starts the command without waiting for it, and calls report once, on the
// GLib main loop (the window's), when the outcome is known: at once when it
// cannot start, otherwise when it ends or the grace period has passed. What
// the editor writes on its standard error still reaches ours.
void startcommand(const EditorCommand& command, std::function<void(const EditorOutcome&)> report);
