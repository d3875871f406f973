#pragma once
// JSON text to and from eng::Value, for scene, template, asset and settings files. Keys keep their
// authored order; a key given twice in one object and nesting deeper than max_json_depth are errors.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/engine/value.h"

namespace eng {

inline constexpr int max_json_depth = 96;
inline constexpr std::size_t max_content_file_bytes = 16u << 20;  // 16 MiB: larger files are refused unread

// nullopt with error set ("line 3, column 7: ...") when text is not one valid JSON value.
std::optional<Value> parse_json(std::string_view text, std::string& error);

// Compact JSON; numbers that are whole stay integers.
std::string to_json(const Value& v);

// Reads a whole regular file of at most max_bytes; nullopt with error set otherwise (the error does not
// name the file).
std::optional<std::string> read_text_file(const std::string& path, std::string& error,
                                          std::size_t max_bytes = max_content_file_bytes);

}  // namespace eng
