#pragma once
// Reading JSON that a page sends: a value nested deeper than pages ever nest
// their data is refused while it is read, so that nothing later (copying,
// writing it out again) recurses through it.

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace ombrel {

inline constexpr std::size_t kMaxJsonNesting = 128;

struct NestedJson {
  nlohmann::json value;  // discarded when the text is no JSON
  bool too_deep = false; // then `value` is discarded too
};

// Parses `text`; the parser itself keeps its own stack, so reading never
// recurses however deep the text is.
inline NestedJson parse_json_nested_at_most(std::string_view text,
                                            std::size_t max_depth = kMaxJsonNesting) {
  NestedJson result;
  result.value = nlohmann::json::parse(
      text,
      [&](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (static_cast<std::size_t>(depth) > max_depth) result.too_deep = true;
        return !result.too_deep;  // keeps nothing once the limit is passed
      },
      /*allow_exceptions=*/false);
  if (result.too_deep) result.value = nlohmann::json(nlohmann::json::value_t::discarded);
  return result;
}

inline std::string too_deep_message(std::string_view command) {
  return "invalid args for command `" + std::string(command) + "`: the arguments are nested more than " +
         std::to_string(kMaxJsonNesting) + " levels deep";
}

}  // namespace ombrel
