// Reading a script file into the engine's script text. Needs only the
// toolkit's base library, so the command-line checker shares it.
#pragma once

#include <wx/string.h>

#include <cstdint>
#include <string>

struct ScriptFile {
    enum class Problem {
        none,
        unreadable,       // could not be opened, or a read failed: see reason
        undecodable,      // bytes invalid in the encoding its byte-order mark names: see line
        unrepresentable,  // text the narrow encoding cannot hold: see line
    };

    Problem problem = Problem::none;
    // The script text. For an unreadable file, what was read before the
    // failure (possibly nothing); empty for the other problems.
    std::string script;
    wxString reason;         // the system's reason for an unreadable file
    std::uint32_t line = 0;  // 1-based line of the first undecodable or unrepresentable text
};

// The reference reading: the file line by line through the toolkit's text
// stream, each line followed by one line feed, whatever ended it (LF, CR LF,
// CR or NUL). System errors also go to the toolkit's log, as the toolkit
// reports them. Slow (one system call a byte): the tests hold readscript to
// giving exactly this, and readscript hands it the files it cannot read to
// their end, so that they are reported as the toolkit reports them.
ScriptFile readscriptreference(const wxString& path);

// Gives exactly what readscriptreference gives, from one read of the whole
// file and one pass over its bytes.
ScriptFile readscript(const wxString& path);

// Reads everything from an open descriptor (standard input, a pipe) and
// decodes it as readscript decodes a file.
ScriptFile readscript(int fd);

// What went wrong when a file is refused (undecodable or unrepresentable), in
// plain words, as one sentence without the file and line; empty otherwise.
std::string problemtext(const ScriptFile& file);
