// File names as the system has them: bytes, which are UTF-8 by convention
// but need not be. Every way a name comes in (the command line, the file
// dialog, a drop, the recent files) keeps its bytes: a byte that is no part
// of UTF-8 text becomes a private-use character (U+100000 plus the byte),
// which turns back into that byte when the name is used. Shown to a person,
// such a byte is U+FFFD.
#pragma once

#include <wx/strconv.h>
#include <wx/string.h>

#include <string>
#include <vector>

// The conversion between a name's bytes and the toolkit's strings.
wxMBConv& filenameconversion();

// Makes it the toolkit's conversion for every file name (wxConvFileName).
void usefilenamebytes();

// The command line's arguments, each as a file name, and an argv of them
// for the toolkit (which would decode them in the locale's encoding and drop
// what it cannot).
class FileNameArguments {
public:
    FileNameArguments(int argc, char** argv);
    FileNameArguments(const FileNameArguments&) = delete;
    FileNameArguments& operator=(const FileNameArguments&) = delete;

    wxChar** argv() { return pointers_.data(); }

private:
    std::vector<wxString> arguments_;
    std::vector<wxChar*> pointers_;
};

// The name's bytes, as the system has them.
std::string filenamebytes(const wxString& name);

// The name as text to show: U+FFFD for each byte that is not text.
wxString shownname(const wxString& name);
