/*
 * Turns a vl_fetch payload into a FetchRequest or an error text. The payload must be JSON within
 * the nesting limit and an object with string url and method, while body and headers are optional
 * and null counts as absent. Error texts name the key, the command and the offending value, worded
 * by describe, float_text and quoted.
 */
#include "portal/fetch_args.hpp"

#include <charconv>
#include <cstdio>
#include <optional>
#include <nlohmann/json.hpp>

#include "core/json_nesting.hpp"
#include "portal/portal_base.hpp"

namespace ombrel::portal {
namespace {

using nlohmann::json;

constexpr std::string_view kCommand = "vl_fetch";

std::string invalid_args(std::string_view key, const std::string& reason) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(kCommand) + "`: " + reason;
}

// The shortest text that reads back as the same double, laid out with a
// decimal point or an exponent: 1.0, 0.001, 1e300, 1.5e-7.
std::string float_text(double value) {
  char buffer[64];
  // Without a precision the scientific form gives the shortest round-trip digits with one before
  // the point, such as "1.5e-07".
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
  std::string out;
  if (!text.empty() && text.front() == '-') {
    out = "-";
    text.remove_prefix(1);
  }
  const auto e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = 0;
  const std::string_view exp_text = text.substr(e + 1);
  // from_chars rejects a leading '+', so it is skipped: "e+300" reads as 300.
  std::from_chars(exp_text.data() + (exp_text.front() == '+' ? 1 : 0), exp_text.data() + exp_text.size(),
                  exponent);
  const int length = static_cast<int>(digits.size());
  const int point = exponent + 1;  // digits before the decimal point
  // For 123.0 the text is "1.23e+02", giving digits "123", exponent 2 and point 3, which equals
  // the length, so the result is "123.0".
  if (point >= length && point <= 16) {
    out += digits + std::string(static_cast<std::size_t>(point - length), '0') + ".0";
  } else if (point > 0 && point <= 16) {
    out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
  } else if (point > -5 && point <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (length > 1) out += "." + digits.substr(1);
    out += "e" + std::to_string(exponent);
  }
  return out;
}

// A text in double quotes, escaped the way a debug print shows it.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char code[16];
          std::snprintf(code, sizeof code, "\\u{%x}", c);
          out += code;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

// How a found value is named in "invalid type" texts.
std::string describe(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case json::value_t::number_integer: return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case json::value_t::number_unsigned: return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case json::value_t::number_float: return "floating point `" + float_text(value.get<double>()) + "`";
    case json::value_t::string: return "string " + quoted(value.get_ref<const std::string&>());
    case json::value_t::array: return "sequence";
    // Objects, and any other kind such as binary or discarded, are named "map".
    default: return "map";
  }
}

std::string invalid_type(const json& value, std::string_view expected) {
  return "invalid type: " + describe(value) + ", expected " + std::string(expected);
}

std::string missing_key(std::string_view key) {
  // The result reads "invalid args `url` for command `vl_fetch`: command vl_fetch missing required
  // key url".
  return invalid_args(key, "command " + std::string(kCommand) + " missing required key " + std::string(key));
}

// Reads a required text into `out`; gives the error text when it cannot.
std::optional<std::string> read_text(const json& args, std::string_view key, std::string& out) {
  const auto found = args.find(key);
  if (found == args.end()) return missing_key(key);
  if (!found->is_string()) return invalid_args(key, invalid_type(*found, "a string"));
  out = found->get<std::string>();
  return std::nullopt;
}

}  // namespace

std::variant<FetchRequest, std::string> read_fetch_request(std::string_view payload, bool payload_is_json) {
  // A bytes payload is reported against url, the first required key.
  if (!payload_is_json) {
    return invalid_args("url", "command " + std::string(kCommand) +
                                   " expected a value for key url but the IPC call used a bytes payload");
  }
  NestedJson read = parse_json_nested_at_most(payload);
  if (read.too_deep) return too_deep_message(kCommand);
  const json args = std::move(read.value);
  // A parsed value that is not an object, such as an array or a number, is reported as a missing
  // url.
  if (!args.is_object()) return missing_key("url");

  FetchRequest request;
  // url is checked before method, so a payload missing both reports url.
  if (auto error = read_text(args, "url", request.url)) return *std::move(error);
  if (auto error = read_text(args, "method", request.method)) return *std::move(error);

  if (const auto body = args.find("body"); body != args.end() && !body->is_null()) {
    if (!body->is_string()) return invalid_args("body", invalid_type(*body, "a string"));
    request.body = body->get<std::string>();
  }
  if (const auto headers = args.find("headers"); headers != args.end() && !headers->is_null()) {
    if (!headers->is_object()) return invalid_args("headers", invalid_type(*headers, "a map"));
    // The first header whose value is not a string rejects the whole request, and the text names
    // only that value, not the header's name.
    for (const auto& [name, value] : headers->items()) {
      if (!value.is_string()) return invalid_args("headers", invalid_type(value, "a string"));
      request.headers.emplace(name, value.get<std::string>());
    }
  }
  return request;
}

// A byte-wise, case-sensitive prefix test.
bool is_portal_url(std::string_view url) { return url.starts_with(kPortalPrefix); }

}  // namespace ombrel::portal
