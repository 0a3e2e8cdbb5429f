// Values where the code is: at each "$" reference, the value it resolves to
// there; after a statement whose stored value differs from what its text
// seems to say (integer@x=42; stores 2), the value stored.
#pragma once

#include "languagefeatures.h"

#include <nlohmann/json.hpp>

// Which kinds of hints the client wants (its settings turn each off).
struct HintKinds {
    bool references = true;
    bool storedvalues = true;
};

// The InlayHint objects of the statements that end between from and to.
nlohmann::json inlayhints(const AnalysedText& document, StoreKeeper& keeper, Position from, Position to,
                          HintKinds kinds);
