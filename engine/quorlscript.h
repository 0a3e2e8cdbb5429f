// The quorlscript engine: one process-wide variable store, value rendering with
// "$" references, and the statement evaluator.
#pragma once

#include <boost/any.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Type IDs of the six variable types.
enum : std::int32_t {
    QRL_INTEGER = 1,
    QRL_BOOLEAN = 2,
    QRL_STRING = 3,
    QRL_BIGNUM = 4,
    QRL_BYTE = 5,
    QRL_FLOAT = 6,
};

// The store: three parallel arrays, entry i of each describing one variable,
// in the order the names were first defined.
struct VariableStack {
    std::vector<std::string> names;
    std::vector<boost::any> values;  // int32_t, std::string, int64_t or uint8_t by type
    std::vector<std::int32_t> types;
};

// A script error. It has no base class on purpose, so a handler for the standard
// library's exceptions does not catch it. The message is a static text that is
// neither copied nor freed.
class QRL_EXCEPTION {
public:
    QRL_EXCEPTION(const char* message, std::uint32_t line) : message_(message), line_(line) {}
    virtual const char* what() const { return message_; }
    virtual std::uint32_t line() const { return line_; }

private:
    const char* message_;
    std::uint32_t line_;
};

class quorlscript {
public:
    quorlscript() = delete;

    static VariableStack variables;

    // Defines the variable, or redefines it in place when the name is known.
    static void editvar(std::string name, boost::any value, std::int32_t type);
    static void clear();
    static VariableStack* stack();

    // Typed reads; they look at how the value is held, never at the type ID.
    // A name not in the store gives 0, or the empty text for the two text getters.
    static std::int32_t getinteger(std::string name);
    static std::int32_t getboolean(std::string name);
    static std::string getstring(std::string name);
    static std::int64_t getbignum(std::string name);
    static std::uint8_t getbyte(std::string name);
    static std::string getfloat(std::string name);

    // Resolves a "$" reference to the rendered value of its variable; any
    // other text passes through unchanged.
    static std::string context(std::string text, std::uint32_t line);

    // Evaluates a whole script into the store. Returns true whenever it returns;
    // the first failing statement ends it with an exception.
    static bool eval(std::string script);

    // The line of the statement that the last eval call was handling when it
    // ended: after an exception left eval, the line that a QRL_EXCEPTION for
    // that statement carries, also for the standard conversion errors.
    static std::uint32_t errorline();

private:
    struct Statement;

    static std::size_t find(std::string_view name);
    static void define(std::string_view name, std::uint32_t hash, boost::any&& value, std::int32_t type);
    static Statement parse(std::string_view text, std::uint32_t line);
    static void run(const Statement& statement);
    static std::string render(std::size_t entry, std::uint32_t line);
};
