// A value as the engine renders it, for what keeps values outside the store
// (a viewer's memory of a value before a reload). Inside the project only;
// not installed.
#pragma once

#include "quorlscript.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quorlscript_detail {

// value, held as a store entry of the given type holds it, as render gives
// it; QRL_EXCEPTION (typecasting) at line for a type that is none of the six.
std::string rendervalue(const boost::any& value, std::int32_t type, std::uint32_t line);

// The store entry of the variable so named, through the store's index, or
// static_cast<std::size_t>(-1) when there is none.
std::size_t entryof(std::string_view name);

}  // namespace quorlscript_detail
