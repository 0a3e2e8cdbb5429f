// Reading and evaluating a file while the window keeps answering: a big file
// is read and evaluated on a thread of its own while the window's thread
// handles its events and shows how far it is (openprogress.h). Who owns the
// engine's store meanwhile: storegate.h.
#pragma once

#include "warnings.h"

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// How far an open is, told while it goes on (openprogress.h shows it).
class Progress {
public:
    virtual ~Progress() = default;
    // Lets the window answer its events and shows what the open is doing:
    // permille of the work, or -1 when that cannot be told. False once the
    // user asked to stop.
    virtual bool answer(const wxString& what, int permille) = 0;
};

// A warning of a statement that defined store entry.
struct VariableWarning {
    std::size_t entry;
    quorlwarnings::Warning warning;
};

// What reading and evaluating one file gave.
struct OpenOutcome {
    wxString failure;                       // what the user reads when it failed, or nothing
    bool cancelled = false;                 // the user stopped it: failure says where
    std::uint32_t line = 0;                 // the line failure names, if it names one
    std::vector<VariableWarning> warnings;  // of the statements that ran and defined a variable
};

// Reads and evaluates the file into the engine's store, and finds the
// warnings of its statements there (on the same thread, while the store is
// still the open's). A regular file big
// enough to take a noticeable time is read and evaluated on a thread of its
// own while progress keeps the window answering; stop, set from the window's
// thread (closing the window), stops it as Cancel does. Any other file is
// read and evaluated at once.
OpenOutcome readandevaluate(const wxString& path, Progress& progress, const std::atomic<bool>& stop);
