// A value as the engine renders it, for what keeps values outside the store
// (a viewer's memory of a value before a reload). Inside the project only;
// not installed.
#pragma once

#include "quorlscript.h"

#include <cstdint>
#include <string>

namespace quorlscript_detail {

// value, held as a store entry of the given type holds it, as render gives
// it; QRL_EXCEPTION (typecasting) at line for a type that is none of the six.
std::string rendervalue(const boost::any& value, std::int32_t type, std::uint32_t line);

}  // namespace quorlscript_detail
