// The engine's store is one per process and takes no lock. In the language
// server one StoreKeeper owns it: the server answers on one thread, and only
// the keeper evaluates into the store or reads from it. The store holds one
// document's evaluation at a time, the last one a request needed, known by
// the revision the server gave that text (no two texts share one).
#pragma once

#include "outline.h"
#include "positions.h"
#include "scriptrun.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct Value {
    std::int32_t type = 0;
    std::string text;  // as the viewer and references render it
};

class StoreKeeper {
public:
    // Evaluates a text on its own, in a fresh store, which then holds it.
    ScriptOutcome evaluate(std::uint64_t revision, std::string_view text);

    // How many statements ran when the text was evaluated with this outcome:
    // every one that ends with ";", or those before the one that failed.
    std::size_t statementsrun(std::uint64_t revision, std::string_view text, const Outline& outline,
                              const LineIndex& lines, const ScriptOutcome& outcome);

    // What the given definitions (each the last of its name before statement
    // point) give their names just before that statement runs; none for a
    // definition that never ran (ran is what statementsrun said).
    std::vector<std::optional<Value>> valuesbefore(std::uint64_t revision, std::string_view text,
                                                   const Outline& outline, std::size_t ran, std::size_t point,
                                                   const std::vector<std::size_t>& definitions);

    // What renaming from to to changes besides the name: after (the text
    // renamed) is evaluated on its own and compared with text, whose
    // evaluation ended with outcome. Nothing, or the name of the first
    // variable whose type or value would change (or of the rename when
    // evaluation would end otherwise). The store then holds neither.
    std::optional<std::string> renamechanges(std::uint64_t revision, std::string_view text,
                                             const ScriptOutcome& outcome, const std::string& after,
                                             std::string_view from, std::string_view to);

    // The same for several points at once: for each (point, definition), in
    // any order, what the definition gives its name just before the point.
    // One evaluation of the text up to the last point, at most.
    struct Asked {
        std::size_t point;
        std::size_t definition;
    };
    std::vector<std::optional<Value>> valuesat(std::uint64_t revision, std::string_view text, const Outline& outline,
                                               std::size_t ran, const std::vector<Asked>& asked);

private:
    // Evaluates the whole text unless the store holds it already.
    void hold(std::uint64_t revision, std::string_view text);
    // Evaluates text into the store as it stands; true when it finished.
    static bool evaluatemore(std::string_view text);

    std::uint64_t held_ = 0;  // the revision the store holds in full; 0 for none
};
