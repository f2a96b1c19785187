#pragma once
// The rules for the headers a page sends and for the header map a page gets
// back.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "portal/fetch_types.hpp"

namespace ombrel::portal {

struct HeaderField {
  std::string name;
  std::string value;
};
using HeaderFields = std::vector<HeaderField>;

std::string ascii_lower(std::string_view text);
bool equals_ignoring_case(std::string_view a, std::string_view b);

// RFC 9110 token: the method and header names must be one.
bool is_token(std::string_view text);

// The page's headers as they are set on the request: "host",
// "content-length" and "transfer-encoding" (in any letter case) are skipped,
// the client frames the body itself; a name that does not
// begin with "x-"/"X-" replaces every field set before under exactly the same
// name, "x-" fields accumulate.
HeaderFields request_fields(const HeaderMap& page_headers);

// The first field whose name or value could not go on the wire as it is
// (a name that is not a token; a value with control characters), as the
// header line "Name: value".
std::optional<std::string> first_invalid_field(const HeaderFields& fields);

bool has_field(const HeaderFields& fields, std::string_view name);  // any letter case

// A redirected request carries no "content-length", "cookie" or
// "authorization" of the page.
void drop_for_redirect(HeaderFields& fields);

// The value of the first field named `name` (any letter case), trimmed.
std::optional<std::string_view> first_value(const HeaderFields& fields, std::string_view name);

inline constexpr std::size_t kMaxHeaderLines = 100;

// A head line as the client hands it over, without its CR LF.
std::string_view without_line_end(std::string_view line);

// The header lines of one response head as they arrive, without their line
// ends: each "name:value" line becomes a field; a line without a colon, with
// nothing before it, or beginning with a blank (a folded line) does not.
struct HeadLines {
  HeaderFields fields;
  std::size_t count = 0;

  // False for the line after the last one a head may have.
  bool add(std::string_view line);
};

// The page's view of a response head: lower-cased names, each with the value
// of its first line, kept only when that value is printable ASCII (or tab);
// a name that is not UTF-8 text is left out.
HeaderMap response_header_map(const HeaderFields& fields);

}  // namespace ombrel::portal
