/*
 * Checks and reshapes header fields on both sides of an exchange. `request_fields` turns the
 * page's map into the list a request sends, and `first_invalid_field` with `is_token` decides
 * whether that list may go on the wire. `HeadLines` collects one response head line by line, and
 * `response_header_map` turns those fields into the page's map. Letter case is folded for ASCII
 * letters only, never by locale.
 */
#include "portal/http_headers.hpp"

#include <algorithm>
#include <unordered_set>

namespace ombrel::portal {
namespace {

// Only A to Z are folded; bytes from 0x80 up pass unchanged, so a UTF-8 name keeps its bytes.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool is_tchar(unsigned char c) {
  if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// Field values may hold tab, visible ASCII, space and bytes from 0x80 up
// (UTF-8 text); control characters, CR and LF above all, never.
bool is_field_value(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 0x20 && c != 0x7F);
  });
}

// Unlike `is_field_value`, this refuses bytes from 0x80 up, so a UTF-8 response value never
// reaches the page's map.
bool is_printable_ascii(std::string_view value) {
  return std::all_of(value.begin(), value.end(), [](char ch) {
    const auto c = static_cast<unsigned char>(ch);
    return c == '\t' || (c >= 0x20 && c <= 0x7E);
  });
}

// Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing
// above U+10FFFF.
bool is_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    // `more` counts the continuation bytes of a lead byte, and `low`/`high` bound only the first
    // of them: E0 needs A0 to BF (no overlong form), ED needs 80 to 9F (no surrogate), F0 needs 90
    // to BF, and F4 needs 80 to 8F (nothing above U+10FFFF). C0, C1 and F5 up are refused as lead
    // bytes.
    std::size_t more = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c < 0x80) {
      ++i;
      continue;
    }
    if (c >= 0xC2 && c <= 0xDF) {
      more = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      more = 2;
      if (c == 0xE0) low = 0xA0;
      if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      more = 3;
      if (c == 0xF0) low = 0x90;
      if (c == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    // Fewer than `more + 1` bytes remain: a lone "\xC3" at the end gives 1 <= 1, so the text is
    // not UTF-8.
    if (text.size() - i <= more) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    i += more + 1;
  }
  return true;
}

std::string_view trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n\f\v";
  const auto begin = text.find_first_not_of(kSpace);
  // A value of blanks only trims to empty.
  if (begin == std::string_view::npos) return {};
  return text.substr(begin, text.find_last_not_of(kSpace) - begin + 1);
}

// Tests the name as the page wrote it: "X-Id" and "x-id" accumulate, "x_id" and "X" do not.
bool accumulates(std::string_view name) {
  return name.size() >= 2 && (name[0] == 'x' || name[0] == 'X') && name[1] == '-';
}

}  // namespace

std::string ascii_lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), lower);
  return out;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lower(x) == lower(y); });
}

bool is_token(std::string_view text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return is_tchar(static_cast<unsigned char>(c)); });
}

HeaderFields request_fields(const HeaderMap& page_headers) {
  HeaderFields fields;
  // The fields follow the map's iteration order, not the order the page listed them in.
  for (const auto& pair : page_headers) {
    const std::string& name = pair.first;
    const std::string lowered = ascii_lower(name);
    if (lowered == "host" || lowered == "content-length" || lowered == "transfer-encoding") continue;
    if (!accumulates(name)) {
      std::erase_if(fields, [&](const HeaderField& f) { return f.name == name; });
    }
    fields.push_back({name, pair.second});
  }
  return fields;
}

std::optional<std::string> first_invalid_field(const HeaderFields& fields) {
  for (const auto& field : fields) {
    // Stops at the first bad field in list order; the text shows the name and value just as they
    // would be sent.
    if (!is_token(field.name) || !is_field_value(field.value)) return field.name + ": " + field.value;
  }
  return std::nullopt;
}

bool has_field(const HeaderFields& fields, std::string_view name) {
  return std::any_of(fields.begin(), fields.end(),
                     [&](const HeaderField& f) { return equals_ignoring_case(f.name, name); });
}

void drop_for_redirect(HeaderFields& fields) {
  std::erase_if(fields, [](const HeaderField& f) {
    return equals_ignoring_case(f.name, "content-length") || equals_ignoring_case(f.name, "cookie") ||
           equals_ignoring_case(f.name, "authorization");
  });
}

std::optional<std::string_view> first_value(const HeaderFields& fields, std::string_view name) {
  for (const auto& field : fields) {
    // The stored value still holds the blanks after the colon, so "Location:  /next " gives
    // "/next".
    if (equals_ignoring_case(field.name, name)) return trim(field.value);
  }
  return std::nullopt;
}

std::string_view without_line_end(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

bool HeadLines::add(std::string_view line) {
  if (++count > kMaxHeaderLines) return false;
  const auto colon = line.find(':');
  if (colon != std::string_view::npos && colon > 0 && line.front() != ' ' && line.front() != '\t') {
    // The value is kept untrimmed; `first_value` and `response_header_map` trim it when it is
    // read.
    fields.push_back({std::string(line.substr(0, colon)), std::string(line.substr(colon + 1))});
  }
  return true;
}

HeaderMap response_header_map(const HeaderFields& fields) {
  HeaderMap map;
  std::unordered_set<std::string> seen;
  for (const auto& field : fields) {
    std::string name = ascii_lower(field.name);
    if (!is_utf8(name)) continue;  // the page's header map holds text only
    if (!seen.insert(name).second) continue;  // only the first line of a name counts
    const std::string_view value = trim(field.value);
    // A refused value still leaves its name in `seen`, so a later line of that name cannot fill
    // the gap.
    if (is_printable_ascii(value)) map.emplace(std::move(name), std::string(value));
  }
  return map;
}

}  // namespace ombrel::portal
