// What each part of a document is, for editors without a grammar of the
// language (semantic tokens: the type word, the name, the value by its type,
// a reference, a comment, text that is ignored), and where statements and
// comments over several lines fold.
#pragma once

#include "languagefeatures.h"

#include <nlohmann/json.hpp>

// The legend the server offers: token types and modifiers, by index.
nlohmann::json tokenlegend();

// The tokens of the statements that end between from and to (the whole
// text when whole), encoded as the protocol asks.
nlohmann::json semantictokens(const AnalysedText& document, bool whole, Position from, Position to);

// A FoldingRange for each statement and comment over several lines.
nlohmann::json foldingranges(const AnalysedText& document);
