/// @file
/// The quorlscript engine: one process-wide variable store, value rendering
/// with "$" references, and the statement evaluator.
///
/// A quorlscript text declares typed variables, one statement each, every
/// statement ended by ";": `integer@count = 5;`. quorlscript::eval runs a
/// text into the store; the store's three arrays then describe every
/// variable, in the order the names were first defined. The store is one per
/// process and takes no lock: use the engine from one thread at a time.
#pragma once

#include "quorlscript_export.h"

#include <boost/any.hpp>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Type IDs of the six variable types, as VariableStack::types holds them.
enum : std::int32_t {
    QRL_INTEGER = 1,  ///< "integer": held as std::int32_t
    QRL_BOOLEAN = 2,  ///< "boolean": held as std::int32_t, 1 or 0
    QRL_STRING = 3,   ///< "string": held as std::string
    QRL_BIGNUM = 4,   ///< "bignum": held as std::int64_t
    QRL_BYTE = 5,     ///< "byte": held as std::uint8_t
    QRL_FLOAT = 6,    ///< "float": held as std::string, the text as written
};

/// The store: three parallel arrays, entry i of each describing one variable,
/// in the order the names were first defined. A redefinition keeps the
/// entry's place.
struct VariableStack {
    std::vector<std::string> names;   ///< the names, each once
    std::vector<boost::any> values;   ///< std::int32_t, std::string, std::int64_t or std::uint8_t by type
    std::vector<std::int32_t> types;  ///< one of QRL_INTEGER to QRL_FLOAT
};

/// Where eval last defined a variable. The views stay valid until the next
/// eval, editvar or clear.
struct VariableOrigin {
    /// What the caller named the eval call that defined it (a file's path,
    /// say); empty when it named none, or when editvar defined it.
    std::string_view source;
    /// The line on which the defining statement begins (its first byte that
    /// is not white space), counted as error lines are; 0 when editvar
    /// defined it.
    std::uint32_t line = 0;
    /// When the value field was a "$" reference to a variable: that
    /// variable's name, as written after the "$"; otherwise empty.
    std::string_view reference;
};

/// A script error. It has no base class on purpose, so a handler for the
/// standard library's exceptions does not catch it. The message is one of the
/// qrlmessage texts, neither copied nor freed; the line is the 1-based line of
/// the ";" that ends the failing statement (0 from a context call made with 0).
class QUORLSCRIPT_EXPORT QRL_EXCEPTION {
public:
    /// The engine makes these; a caller only catches them.
    QRL_EXCEPTION(const char* message, std::uint32_t line) : message_(message), line_(line) {}
    /// One of the qrlmessage texts.
    virtual const char* what() const { return message_; }
    /// The line of the ";" that ends the failing statement.
    virtual std::uint32_t line() const { return line_; }

private:
    const char* message_;
    std::uint32_t line_;
};

/// The messages of QRL_EXCEPTION, each with the fault it names. Compare
/// QRL_EXCEPTION::what() with these by pointer or by text.
namespace qrlmessage {
/// No "@" among the first nine bytes of the statement.
QUORLSCRIPT_EXPORT inline constexpr const char invalidcommand[] = "Invalid command!";
/// No space or "=" after the name, or only as the statement's last byte.
QUORLSCRIPT_EXPORT inline constexpr const char invalidvalue[] = "Invalid value!";
/// Nothing but white space after the two bytes past the name.
QUORLSCRIPT_EXPORT inline constexpr const char novalue[] = "No value!";
/// The name is empty.
QUORLSCRIPT_EXPORT inline constexpr const char novariablename[] = "No variable name!";
/// The type word is none of the six.
QUORLSCRIPT_EXPORT inline constexpr const char novalidtype[] = "No valid type!";
/// A boolean value that is neither "true" nor "false".
QUORLSCRIPT_EXPORT inline constexpr const char nologicvalue[] = "No logic value!";
/// A reference to a variable whose type ID is outside 1 to 6.
QUORLSCRIPT_EXPORT inline constexpr const char typecasting[] = "Type Casting!";
}  // namespace qrlmessage

/// The engine: static operations on one process-wide store. Nothing here
/// catches an exception; every error leaves the operation that met it.
class QUORLSCRIPT_EXPORT quorlscript {
public:
    quorlscript() = delete;  ///< Only static operations: no objects.

    /// The store. Read it through stack(); change it through editvar and clear.
    static VariableStack variables;

    /// Defines the variable at the end of the store, or, when the name is
    /// known, replaces its value and type ID in place. Throws std::bad_alloc
    /// only, and then leaves the store as it was.
    static void editvar(std::string name, boost::any value, std::int32_t type);
    /// Removes every variable. Throws nothing.
    static void clear();
    /// The store itself, for reading its three arrays. Throws nothing.
    static VariableStack* stack();

    /// @name Typed reads
    /// @{

    /// A typed read of the variable called name. It looks at how the value is
    /// held, never at the type ID. A name not in the store gives 0, or the
    /// empty text for the two text getters. A value held in another
    /// representation throws boost::bad_any_cast (the 32-bit and 64-bit
    /// integers never convert).
    static std::int32_t getinteger(std::string name);
    static std::int32_t getboolean(std::string name);
    static std::string getstring(std::string name);
    static std::int64_t getbignum(std::string name);
    static std::uint8_t getbyte(std::string name);
    static std::string getfloat(std::string name);
    /// @}

    /// Resolves a "$" reference: a text holding a "$" loses its first byte,
    /// and the rest, when it names a variable, gives that variable's value
    /// rendered as text; any other text passes through. Throws QRL_EXCEPTION
    /// qrlmessage::typecasting with the given line for a type ID outside 1 to 6,
    /// and boost::bad_any_cast for a value not held as its type ID says.
    static std::string context(std::string text, std::uint32_t line);

    /// The value of store entry i rendered as text, as a reference to it
    /// renders it, without looking its name up; i must be below the store's
    /// size. Throws as context does.
    static std::string render(std::size_t entry, std::uint32_t line);

    /// Evaluates a whole script into the store, statement by statement;
    /// returns true whenever it returns. The first failing statement ends it
    /// with an exception, and the variables defined before that statement stay:
    /// - QRL_EXCEPTION with one of the qrlmessage texts and the statement's line;
    /// - std::invalid_argument ("stoi" or "stoll") for a number value without
    ///   digits, std::out_of_range ("stoi" or "stoll") for one beyond its type's
    ///   range;
    /// - std::out_of_range from std::string::substr for an empty string value;
    /// - boost::bad_any_cast from a reference, as context throws it;
    /// - std::bad_alloc when memory runs out.
    /// For all but QRL_EXCEPTION, errorline() gives the statement's line.
    static bool eval(std::string script);

    /// Told how many bytes of the script are done; false stops evaluation.
    using Progress = std::function<bool(std::size_t done)>;

    /// The same, telling goon every few thousand statements about how many
    /// bytes of the script have been cut into statements. When goon returns
    /// false, evaluation stops after the statement that ran last and eval
    /// returns false: the variables defined so far stay in the store, and
    /// errorline() gives that statement's line. goon runs on the calling
    /// thread and must not touch the store.
    static bool eval(std::string script, const Progress& goon);

    /// The same, naming the source of the script (a file's path, say): each
    /// variable it defines records the source, the line on which its statement
    /// begins and the name its value refers to, read back with origin.
    static bool eval(std::string script, const Progress& goon, std::string_view source);

    /// The same, reading the caller's script where it lies instead of a copy
    /// of it, for a caller that keeps the script to read it again; it must
    /// not change until evaluation returns.
    static bool evalinplace(const std::string& script, const Progress& goon, std::string_view source);

    /// Where store entry i was last defined; entries that no eval defined
    /// (editvar did) give an empty source and line 0. Throws nothing.
    static VariableOrigin origin(std::size_t entry);

    /// The line of the statement that the last eval call was handling when it
    /// ended: after an exception left eval, the line that a QRL_EXCEPTION for
    /// that statement carries, also for the standard conversion errors.
    static std::uint32_t errorline();

private:
    // The evaluator and the store's index, in the source file.
    class Machinery;
};
