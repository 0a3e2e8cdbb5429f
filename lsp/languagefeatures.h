// What the server tells about a document at a position: hover, the
// definition of a name, the document's symbols, completion. Each reads the
// document's outline, and values through the store's keeper.
#pragma once

#include "outline.h"
#include "positions.h"
#include "storekeeper.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>

// One text of a document, as analysed.
struct AnalysedText {
    std::string_view uri;
    std::uint64_t revision = 0;
    std::string_view text;  // the script text, which the outline and the store read
    const Outline& outline;
    EditorPlaces places;  // where the script text's places are in the editor's text
    std::size_t ran = 0;  // the statements that ran without error
};

// Places of a document as the protocol writes them: the offset of a part of
// its text (a view into it), a position, a range, a part's range.
std::size_t offsetin(const AnalysedText& document, std::string_view part);
nlohmann::json positionjson(const AnalysedText& document, std::size_t offset);
nlohmann::json rangejson(const AnalysedText& document, std::size_t from, std::size_t to);
nlohmann::json rangeof(const AnalysedText& document, std::string_view part);

// A value field as the user wrote it: without the white-space byte that ends
// it.
std::string_view written(std::string_view field);

// Hover on a statement's name (its type and value) or on a "$" reference
// (the value it takes there, and where that was defined); null elsewhere.
nlohmann::json hover(const AnalysedText& document, StoreKeeper& keeper, Position at, bool markdown);

// The definition a "$" reference takes its value from, or the one a
// redefinition replaces; null elsewhere.
nlohmann::json definition(const AnalysedText& document, Position at);

// Every definition in the text's order, with its type, as DocumentSymbol
// objects or, for a client without hierarchical symbols, SymbolInformation.
nlohmann::json symbols(const AnalysedText& document, bool hierarchical);

// After "$": the names defined before the position, with type and value; at
// the start of a statement: the six type words.
nlohmann::json completion(const AnalysedText& document, StoreKeeper& keeper, Position at);
