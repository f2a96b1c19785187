/*
 * Reads typed arguments from a call's JSON object and throws ArgError in the bridge's message
 * format on any mismatch, for add_command or with_args to turn into an error answer.
 */
#include "app/command_args.hpp"

namespace ombrel::app {
namespace {

[[noreturn]] void fail(const CommandCall& call, std::string_view key, const std::string& reason) {
  throw ArgError("invalid args `" + std::string(key) + "` for command `" +
                 std::string(call.command) + "`: " + reason);
}

// A bytes payload fails for every key, optional ones included; args that are not an object make
// every key count as missing.
const nlohmann::json* find_arg(const CommandCall& call, std::string_view key) {
  if (!call.payload_is_json) {
    fail(call, key,
         "command " + std::string(call.command) + " expected a value for key " +
             std::string(key) + " but the IPC call used a bytes payload");
  }
  if (!call.args.is_object()) return nullptr;
  const auto it = call.args.find(key);
  return it == call.args.end() ? nullptr : &*it;
}

}  // namespace

// Strings are dumped with their quotes and escapes, as in "string \"x\""; binary and discarded
// values fall through to "value".
std::string describe_json(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "boolean `" + value.dump() + "`";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "integer `" + value.dump() + "`";
    case nlohmann::json::value_t::number_float: return "floating point `" + value.dump() + "`";
    case nlohmann::json::value_t::string: return "string " + value.dump();
    case nlohmann::json::value_t::array: return "sequence";
    case nlohmann::json::value_t::object: return "map";
    default: return "value";
  }
}

const nlohmann::json& arg_value(const CommandCall& call, std::string_view key) {
  const nlohmann::json* value = find_arg(call, key);
  if (!value) {
    fail(call, key,
         "command " + std::string(call.command) + " missing required key " + std::string(key));
  }
  return *value;
}

std::string arg_string(const CommandCall& call, std::string_view key) {
  const nlohmann::json& value = arg_value(call, key);
  if (!value.is_string()) fail(call, key, "invalid type: " + describe_json(value) + ", expected a string");
  return value.get<std::string>();
}

std::optional<std::string> arg_optional_string(const CommandCall& call, std::string_view key) {
  const nlohmann::json* value = find_arg(call, key);
  // An explicit null counts as absent, yet a bytes payload has already thrown in find_arg.
  if (!value || value->is_null()) return std::nullopt;
  if (!value->is_string()) fail(call, key, "invalid type: " + describe_json(*value) + ", expected a string");
  return value->get<std::string>();
}

std::vector<std::string> arg_string_list(const CommandCall& call, std::string_view key) {
  const nlohmann::json& value = arg_value(call, key);
  std::vector<std::string> items;
  if (value.is_array()) {
    for (const nlohmann::json& item : value) {
      // Stopping at the first non-string leaves items shorter than the array, which the size check
      // below turns into the error: ["a",1] yields one item for two elements. An empty array
      // passes as an empty list.
      if (!item.is_string()) break;
      items.push_back(item.get<std::string>());
    }
    if (items.size() == value.size()) return items;
  }
  // Non-arrays reach this line too, so 5 is reported as "invalid type: integer `5`, expected a
  // sequence of strings".
  fail(call, key, "invalid type: " + describe_json(value) + ", expected a sequence of strings");
}

}  // namespace ombrel::app
