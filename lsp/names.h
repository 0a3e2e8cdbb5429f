// Every place of a variable's name in a document: its definitions and the
// "$" references that take their value from one of them; and renaming it
// there, refused when the new name cannot be a name, is defined already, or
// would change what any other variable evaluates to.
#pragma once

#include "languagefeatures.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

// A request the server cannot carry out, with the words the client shows.
class Refused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every definition of the name at the position (unless declarations is
// false) and every reference that resolves to one, as Location objects in
// the text's order; null elsewhere.
nlohmann::json references(const AnalysedText& document, Position at, bool declarations);

// The same places as DocumentHighlight objects: definitions written,
// references read.
nlohmann::json highlights(const AnalysedText& document, Position at);

// The range of the name at the position, and the name as placeholder; null
// where there is nothing to rename (a "$" reference that names no variable).
nlohmann::json preparerename(const AnalysedText& document, Position at);

// A WorkspaceEdit that renames the variable at the position in every
// definition and every reference to it; the keeper evaluates the text after
// the rename to see that nothing else changes. Throws Refused.
nlohmann::json rename(const AnalysedText& document, StoreKeeper& keeper, const ScriptOutcome& outcome, Position at,
                      const std::string& newname);
