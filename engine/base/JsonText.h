// JSON text into a value with the library's default reader (comments allowed, no strict
// root). Stateless; any thread.
#pragma once

#include <string>

#include <json/forwards.h>

namespace eng {

// False when `text` is not JSON; `out` then holds whatever the reader had built, and `errors`
// (when given) says why.
bool parseJson(const std::string& text, Json::Value& out, std::string* errors = nullptr);

}  // namespace eng
