#pragma once
// Reading command arguments, with the bridge's standard error texts:
// "invalid args `{key}` for command `{command}`: {reason}".

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/command_set.hpp"

namespace ombrel::app {

struct ArgError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "null", "boolean `true`", "integer `5`", "floating point `1.5`",
// "string \"x\"", "sequence", "map".
std::string describe_json(const nlohmann::json& value);

// A required text argument; throws ArgError.
std::string arg_string(const CommandCall& call, std::string_view key);
// An optional text argument (missing or null: nothing); throws ArgError.
std::optional<std::string> arg_optional_string(const CommandCall& call, std::string_view key);
// A required argument of any type; throws ArgError when missing.
const nlohmann::json& arg_value(const CommandCall& call, std::string_view key);

// A required list of texts; throws ArgError.
std::vector<std::string> arg_string_list(const CommandCall& call, std::string_view key);

// Runs `body`, turning an ArgError into the command's error answer.
template <typename Body>
InvokeResponse with_args(Body&& body) {
  try {
    return body();
  } catch (const ArgError& e) {
    return error_text(e.what());
  }
}

// Adds a command whose ArgErrors become its error answer.
inline void add_command(CommandSet& set, std::string name, CommandHandler fn) {
  set.commands.emplace(std::move(name), [fn = std::move(fn)](const CommandCall& call) {
    return with_args([&] { return fn(call); });
  });
}

}  // namespace ombrel::app
