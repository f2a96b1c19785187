/*
 * Checks the header rules of the portal exchange from both directions: `request_fields` picks
 * which of a page's request fields are sent, `first_invalid_field` rejects a bad field before
 * anything is sent, `drop_for_redirect` strips fields when a redirect is followed, and
 * `response_header_map` turns the lines a server sent into the map a page receives. Each test
 * hands over literal fields and compares the whole result, so letter case, duplicates and byte
 * ranges are all pinned down.
 */
#include "portal/http_headers.hpp"

#include <gtest/gtest.h>

#include <algorithm>

namespace ombrel::portal {
namespace {

TEST(RequestFields, SkipsHostAndContentLengthInAnyCase) {
  const HeaderFields fields = request_fields({{"Host", "evil.example"},
                                              {"HOST", "x"},
                                              {"content-LENGTH", "5"},
                                              {"Transfer-Encoding", "chunked"},
                                              {"Accept", "text/plain"}});
  // Of the five fields only Accept is left: both spellings of Host, Content-Length and
  // Transfer-Encoding are all dropped.
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].name, "Accept");
  EXPECT_EQ(fields[0].value, "text/plain");
}

TEST(RequestFields, NamesDifferingInCaseAreBothSentAndKeepTheirSpelling) {
  HeaderFields fields = request_fields({{"Accept", "a"}, {"accept", "b"}, {"X-Trace", "1"}, {"x-trace", "2"}});
  // Sorting by byte value makes the check independent of the order `request_fields` returns; ASCII
  // capitals sort before small letters, hence "Accept", "X-Trace", "accept", "x-trace".
  std::sort(fields.begin(), fields.end(), [](auto& l, auto& r) { return l.name < r.name; });
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0].name, "Accept");
  EXPECT_EQ(fields[1].name, "X-Trace");
  EXPECT_EQ(fields[2].name, "accept");
  EXPECT_EQ(fields[3].name, "x-trace");
}

TEST(RequestFields, InvalidFieldsAreFoundBeforeAnythingIsSent) {
  struct Case { std::string name; std::string value; bool valid; };
  // Values may hold a tab, bytes above 0x7F or nothing at all; CR, LF, NUL or DEL in a value, or a
  // space, a colon or nothing in a name, make the field invalid.
  const Case cases[] = {
      {"X-Ok", "plain value", true},
      {"X-Tab", "a\tb", true},
      {"X-Utf8", "Gr\xc3\xbc\xc3\x9f" "e", true},
      {"X-Empty", "", true},
      {"X-Inject", "a\r\nX-Evil: 1", false},
      {"X-Lf", "a\nb", false},
      {"X-Nul", std::string("a\0b", 3), false},
      {"X-Del", "a\x7f", false},
      {"Bad Name", "v", false},
      {"Bad:Name", "v", false},
      {"", "v", false},
  };
  for (const auto& c : cases) {
    const auto invalid = first_invalid_field({{c.name, c.value}});
    EXPECT_EQ(!invalid.has_value(), c.valid) << c.name;
    if (invalid) {
      // The error text is the whole field as it would be sent, for example "Bad Name: v".
      EXPECT_EQ(*invalid, c.name + ": " + c.value);
    }
  }
}

TEST(RequestFields, RedirectDropsCredentialsAndLength) {
  HeaderFields fields{{"Cookie", "a"}, {"AUTHORIZATION", "b"}, {"content-length", "1"}, {"X-Keep", "c"}};
  drop_for_redirect(fields);
  // Cookie and Authorization are dropped whatever their case, together with Content-Length; any
  // other field stays.
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].name, "X-Keep");
}

TEST(ResponseHeaderMap, LowerCasedFirstPrintableValues) {
  const HeaderMap map = response_header_map({
      {"Set-Cookie", " a=1"},
      {"set-cookie", "b=2"},
      {"X-Umlaut", "Gr\xc3\xbc\xc3\x9f" "e"},
      {"X-Dup", "bad\x01"},
      {"X-DUP", "good"},
      {"X-Pad", " \t padded \t "},
      {"X-Tab", "a\tb"},
      {"X-Empty", ""},
  });
  // Names are lower-cased and only the first field of a name counts: "a=1" wins over "b=2". A
  // first value with a byte outside printable ASCII and tab leaves its name out entirely, so the
  // later "good" for x-dup does not take its place. Spaces and tabs are trimmed at both ends, an
  // inner tab stays, and an empty value is kept.
  const HeaderMap expected{{"set-cookie", "a=1"}, {"x-pad", "padded"}, {"x-tab", "a\tb"}, {"x-empty", ""}};
  EXPECT_EQ(map, expected);
}

TEST(ResponseHeaderMap, NamesThatAreNotUtf8AreLeftOut) {
  const HeaderMap map = response_header_map({
      {"X-\xff", "v"},
      {"X-\xc3(", "v"},            // a lead byte without its continuation
      {"X-\xc0\xaf", "v"},         // an overlong "/"
      {"X-\xed\xa0\x80", "v"},     // a surrogate
      {"X-\xf4\x90\x80\x80", "v"}, // above U+10FFFF
      {"X-\xe2\x82", "v"},         // cut short
      {"X-\xc3\xa4", "umlaut name"},
      {"X-\xf0\x9f\x98\x80", "four bytes"},
  });
  // Only the ASCII letters of a name are lower-cased; the bytes of a valid multi-byte sequence
  // pass through unchanged.
  const HeaderMap expected{{"x-\xc3\xa4", "umlaut name"}, {"x-\xf0\x9f\x98\x80", "four bytes"}};
  EXPECT_EQ(map, expected);
}

}  // namespace
}  // namespace ombrel::portal
