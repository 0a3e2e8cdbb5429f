/*
 * Runs script texts in the engine's one store and works out how many statements ran, what
 * definitions gave their names and whether a rename changes anything. held_ ties the methods
 * together: it is the revision whose whole evaluation the store holds, so hold can skip evaluating
 * that text again. It is set to 0 before the store is cleared, and to a revision once the store
 * stands as that text's evaluation left it. The outcome of evaluate goes into statementsrun, whose
 * count is the ran that valuesat and valuesbefore take.
 */
#include "storekeeper.h"

#include "quorlscript.h"

#include <algorithm>
#include <new>

namespace {

// The text of the statements before point, with the last one's ";".
std::string_view through(std::string_view text, const Outline& outline, std::size_t point)
{
    // A statement's end is the offset of its ";", hence the + 1: for point 2, with statement 1
    // ending at 9, this is the first 10 bytes.
    return text.substr(0, point == 0 ? 0 : outline.statements[point - 1].end + 1);
}

}  // namespace

ScriptOutcome StoreKeeper::evaluate(std::uint64_t revision, std::string_view text)
{
    // Any exception but bad_alloc leaves this function with held_ still 0, so a half-made store is
    // not taken for a whole one.
    held_ = 0;
    quorlscript::clear();
    ScriptOutcome outcome;
    try {
        outcome = evaluatescript(std::string(text));
    } catch (const std::bad_alloc&) {
        outcome.ending = ScriptOutcome::Ending::outofmemory;
        outcome.line = quorlscript::errorline();
    }
    // Set after a failure too: the store then holds what ran before it, which is this text's
    // result.
    held_ = revision;
    return outcome;
}

bool StoreKeeper::evaluatemore(std::string_view text)
{
    try {
        return evaluatescript(std::string(text)).ending == ScriptOutcome::Ending::finished;
    } catch (const std::bad_alloc&) {
        // Running out of memory counts as a failure here, so callers see one kind of stop.
        return false;
    }
}

void StoreKeeper::hold(std::uint64_t revision, std::string_view text)
{
    // The revision must not be 0, which would match the mark for "none" and skip the evaluation.
    if (held_ != revision)
        evaluate(revision, text);
}

std::size_t StoreKeeper::statementsrun(std::uint64_t revision, std::string_view text, const Outline& outline,
                                       const LineIndex& lines, const ScriptOutcome& outcome)
{
    if (outcome.ending == ScriptOutcome::Ending::finished)
        return outline.terminated;
    // The statements whose ";" stands on the line the error names; comments
    // never fail.
    const std::size_t linestart = lines.linestart(outcome.line > 0 ? outcome.line - 1 : 0);
    const std::size_t nextline = lines.linestart(outcome.line);
    std::vector<std::size_t> candidates;
    for (std::size_t i = outline.firstending(linestart); i < outline.terminated && outline.statements[i].end < nextline;
         ++i)
        if (outline.statements[i].kind != OutlineStatement::Kind::comment)
            candidates.push_back(i);
    if (candidates.empty())
        return std::min(outline.firstending(linestart), outline.terminated);
    // A statement's index is also the number of statements before it, comments included, so the
    // failing one's index is the count asked for.
    if (candidates.size() == 1)
        return candidates.front();

    // Several statements end on that line: evaluating up to each in turn
    // finds the one that fails. The store then holds what the whole
    // evaluation left in it.
    held_ = 0;
    quorlscript::clear();
    std::size_t done = through(text, outline, candidates.front()).size();
    if (!evaluatemore(text.substr(0, done)))
        return candidates.front();
    // Each piece starts where the last one stopped, so comments in between go along. With
    // candidates 4 and 6, statements 0 to 3 run first, then 4, then 5 and 6 together; if that last
    // piece fails, the answer is 6.
    for (const std::size_t candidate : candidates) {
        const std::size_t upto = outline.statements[candidate].end + 1;
        if (!evaluatemore(text.substr(done, upto - done))) {
            held_ = revision;
            return candidate;
        }
        done = upto;
    }
    return outline.terminated;
}

namespace {

// Whether two values of one type are held alike.
bool samevalue(const boost::any& a, const boost::any& b, std::int32_t type)
{
    // any_cast throws bad_any_cast when the value is not held as the type listed here;
    // renamechanges catches that and counts it as a change.
    switch (type) {
    case QRL_INTEGER:
    case QRL_BOOLEAN:
        return boost::any_cast<std::int32_t>(a) == boost::any_cast<std::int32_t>(b);
    case QRL_BIGNUM:
        return boost::any_cast<std::int64_t>(a) == boost::any_cast<std::int64_t>(b);
    case QRL_BYTE:
        return boost::any_cast<std::uint8_t>(a) == boost::any_cast<std::uint8_t>(b);
    default:
        return boost::any_cast<const std::string&>(a) == boost::any_cast<const std::string&>(b);
    }
}

}  // namespace

std::optional<std::string> StoreKeeper::renamechanges(std::uint64_t revision, std::string_view text,
                                                      const ScriptOutcome& outcome, const std::string& after,
                                                      std::string_view from, std::string_view to)
{
    hold(revision, text);
    // The text's variables, kept aside (not copied) while the renamed text
    // is evaluated; the store is then neither text's.
    VariableStack& store = *quorlscript::stack();
    // Must come before clear(), which would drop the variables that the comparison below needs.
    const VariableStack before{std::move(store.names), std::move(store.values), std::move(store.types)};
    held_ = 0;
    quorlscript::clear();
    ScriptOutcome renamed;
    try {
        renamed = evaluatescriptinplace(after);
    } catch (const std::bad_alloc&) {
        quorlscript::clear();
        throw;
    }
    const auto cleared = [](std::optional<std::string> result) {
        quorlscript::clear();
        return result;
    };
    // The same ending on another line is a change as well, since evaluation then stopped
    // elsewhere.
    if (renamed.ending != outcome.ending || renamed.line != outcome.line)
        return cleared(std::string(to));
    const VariableStack& now = *quorlscript::stack();
    // The lists are compared index by index below, so their sizes must agree before now is read at
    // before's indexes.
    if (now.names.size() != before.names.size())
        return cleared(std::string(to));
    for (std::size_t i = 0; i < before.names.size(); ++i) {
        const bool isrenamed = before.names[i] == from;
        // Order matters as well as content: renaming a to b must turn the names a, c into b, c. A
        // variable that differs is reported by the name it has after the rename.
        if (now.names[i] != (isrenamed ? to : std::string_view(before.names[i])) || now.types[i] != before.types[i])
            return cleared(isrenamed ? std::string(to) : before.names[i]);
        try {
            if (!samevalue(now.values[i], before.values[i], before.types[i]))
                return cleared(isrenamed ? std::string(to) : before.names[i]);
        } catch (const boost::bad_any_cast&) {
            return cleared(before.names[i]);
        }
    }
    return cleared(std::nullopt);
}

std::vector<std::optional<Value>> StoreKeeper::valuesat(std::uint64_t revision, std::string_view text,
                                                        const Outline& outline, std::size_t ran,
                                                        const std::vector<Asked>& asked)
{
    std::vector<std::optional<Value>> values(asked.size());
    const auto read = [&](std::size_t i) {
        const OutlineStatement& definition = outline.statements[asked[i].definition];
        std::string reference = "$";
        reference += definition.name;
        try {
            values[i] = Value{definition.typeid_, quorlscript::context(std::move(reference), 0)};
        } catch (...) {
            // A value the store cannot render stays unknown.
        }
    };
    // A definition is final when no later one of its name ran. With ran 5, a next definition at 3
    // replaces the value, but one at 6 never ran.
    const auto final = [&](std::size_t definition) {
        const std::size_t next = outline.statements[definition].next();
        return next == nostatement || next >= ran;
    };
    if (std::all_of(asked.begin(), asked.end(),
                    [&](const Asked& a) { return a.definition >= ran || final(a.definition); })) {
        // Final values are still there at the end, so the whole evaluation serves, often one the
        // store holds already.
        hold(revision, text);
        for (std::size_t i = 0; i < asked.size(); ++i)
            if (asked[i].definition < ran)
                read(i);
        return values;
    }
    // Otherwise the text is evaluated once, a piece at a time, and each value
    // read when evaluation reaches its point.
    std::vector<std::size_t> order(asked.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Indexes are sorted rather than the questions, so that each value lands in the place of its
    // own question while evaluation only moves forward.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return asked[a].point < asked[b].point; });
    // From here on the store holds only a beginning of the text, so held_ stays 0 on return.
    held_ = 0;
    quorlscript::clear();
    std::size_t done = 0;
    for (const std::size_t i : order) {
        if (asked[i].definition >= ran)
            continue;
        // Stops short of the statement that failed. With ran 4 and points 2 and 5, statements 0
        // and 1 run before the first read, 2 and 3 before the second.
        const std::size_t upto = through(text, outline, std::min(asked[i].point, ran)).size();
        // Questions at one point share its evaluation. If a piece fails, the values not yet read
        // stay empty.
        if (upto > done && !evaluatemore(text.substr(done, upto - done)))
            break;
        done = std::max(done, upto);
        read(i);
    }
    return values;
}

std::vector<std::optional<Value>> StoreKeeper::valuesbefore(std::uint64_t revision, std::string_view text,
                                                            const Outline& outline, std::size_t ran, std::size_t point,
                                                            const std::vector<std::size_t>& definitions)
{
    // Values come back in the order of definitions, empty where one did not run.
    std::vector<Asked> asked;
    asked.reserve(definitions.size());
    for (const std::size_t definition : definitions)
        asked.push_back({point, definition});
    return valuesat(revision, text, outline, ran, asked);
}
