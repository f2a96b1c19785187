/*
 * Tests read_fetch_request, which turns an invoke payload into either a FetchRequest or an error
 * text, and is_portal_url, which decides whether an address may be fetched at all. The keys are
 * checked in the order url, method, body and headers, and only the first fault is reported. A
 * payload that is not a JSON object reads as a missing url, and a bytes payload gets its own text.
 * Optional keys may be left out or null, and extra keys are ignored.
 */
#include "portal/fetch_args.hpp"

#include <gtest/gtest.h>

#include "portal/portal_base.hpp"

namespace ombrel::portal {
namespace {

// Returns "(read)" when the payload was accepted, so a case that expected an error fails with a
// readable difference.
std::string error_of(const std::string& payload, bool is_json = true) {
  auto read = read_fetch_request(payload, is_json);
  if (auto* error = std::get_if<std::string>(&read)) return *error;
  return "(read)";
}

std::string args(const std::string& key, const std::string& reason) {
  return "invalid args `" + key + "` for command `vl_fetch`: " + reason;
}

TEST(FetchArgs, ErrorTextsInReadingOrder) {
  const std::string missing_url = args("url", "command vl_fetch missing required key url");
  const std::string missing_method = args("method", "command vl_fetch missing required key method");
  const auto wrong = [](const std::string& key, const std::string& found, const std::string& expected) {
    return args(key, "invalid type: " + found + ", expected " + expected);
  };
  struct Case { std::string payload; std::string error; };
  // The expected texts give integers exactly as written, even at the unsigned 64-bit maximum, and
  // floats in the form the payload used, such as `2.0` and `1e300`.
  const Case cases[] = {
      {"{}", missing_url},
      {"[]", missing_url},
      {"null", missing_url},
      {"\"text\"", missing_url},
      {"not json", missing_url},
      {R"({"method":"GET"})", missing_url},
      {R"({"url":null})", wrong("url", "null", "a string")},
      {R"({"url":true})", wrong("url", "boolean `true`", "a string")},
      {R"({"url":5})", wrong("url", "integer `5`", "a string")},
      {R"({"url":-3})", wrong("url", "integer `-3`", "a string")},
      {R"({"url":18446744073709551615})", wrong("url", "integer `18446744073709551615`", "a string")},
      {R"({"url":1.5})", wrong("url", "floating point `1.5`", "a string")},
      {R"({"url":2.0})", wrong("url", "floating point `2.0`", "a string")},
      {R"({"url":1e300})", wrong("url", "floating point `1e300`", "a string")},
      {R"({"url":0.0001})", wrong("url", "floating point `0.0001`", "a string")},
      {R"({"url":1.25e-7})", wrong("url", "floating point `1.25e-7`", "a string")},
      {R"({"url":[]})", wrong("url", "sequence", "a string")},
      {R"({"url":{}})", wrong("url", "map", "a string")},
      // url is read first, so its fault wins over a missing method
      {R"({"url":1})", wrong("url", "integer `1`", "a string")},
      {R"({"url":"x"})", missing_method},
      {R"({"url":"x","method":null})", wrong("method", "null", "a string")},
      {R"({"url":"x","method":"GET","body":5})", wrong("body", "integer `5`", "a string")},
      {R"({"url":"x","method":"GET","body":{}})", wrong("body", "map", "a string")},
      {R"({"url":"x","method":"GET","headers":"a\"b\n"})", wrong("headers", R"(string "a\"b\n")", "a map")},
      {R"({"url":"x","method":"GET","headers":[]})", wrong("headers", "sequence", "a map")},
      {R"({"url":"x","method":"GET","headers":false})", wrong("headers", "boolean `false`", "a map")},
      {R"({"url":"x","method":"GET","headers":{"a":"1","b":2}})", wrong("headers", "integer `2`", "a string")},
      {R"({"url":"x","method":"GET","headers":{"a":null}})", wrong("headers", "null", "a string")},
      // body's fault is found before headers'
      {R"({"url":"x","method":"GET","body":1,"headers":1})", wrong("body", "integer `1`", "a string")},
  };
  for (const auto& c : cases) EXPECT_EQ(error_of(c.payload), c.error) << c.payload;

  // The same valid JSON text, when passed as a bytes payload, is refused at the url key.
  EXPECT_EQ(error_of(R"({"url":"x","method":"GET"})", false),
            args("url", "command vl_fetch expected a value for key url but the IPC call used a bytes payload"));
}

// The method is passed on without case changes, an empty body stays present as an empty string,
// header values may be empty and the unknown "other" key is ignored.
TEST(FetchArgs, OptionalValuesAndExtraKeys) {
  auto read = read_fetch_request(
      R"({"url":"u","method":"post","body":"","headers":{"A":"1","B":""},"other":[1,2]})", true);
  ASSERT_TRUE(std::holds_alternative<FetchRequest>(read));
  const auto& request = std::get<FetchRequest>(read);
  EXPECT_EQ(request.url, "u");
  EXPECT_EQ(request.method, "post");  // passed on unchanged
  EXPECT_EQ(request.body, std::optional<std::string>(""));
  EXPECT_EQ(request.headers, (HeaderMap{{"A", "1"}, {"B", ""}}));

  // A missing key and an explicit null read the same: no body and an empty header map.
  for (const char* payload : {R"({"url":"u","method":"GET"})", R"({"url":"u","method":"GET","body":null,"headers":null})"}) {
    auto plain = read_fetch_request(payload, true);
    ASSERT_TRUE(std::holds_alternative<FetchRequest>(plain)) << payload;
    EXPECT_FALSE(std::get<FetchRequest>(plain).body.has_value());
    EXPECT_TRUE(std::get<FetchRequest>(plain).headers.empty());
  }
}

// Only addresses that begin with the base followed by a slash pass; the base alone, a port, user
// info, a longer host, another scheme, an upper-cased base and a leading blank all fail.
TEST(FetchArgs, PortalPrefixIsComparedByteForByte) {
  const std::string base(kPortalBase);
  const std::string host = base.substr(std::string("https://").size());
  std::string upper = base;
  // Upper-cases the whole base, scheme and host included, so a match that ignored case would let
  // it through.
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));

  struct Case { std::string url; bool allowed; };
  const Case cases[] = {
      {base + "/", true},
      {base + "/api/items?x=1", true},
      {base + "/.netlify/functions/f", true},
      {base, false},
      {base + ":8443/api", false},
      {base + ".evil.example/api", false},
      {base + "@evil.example/api", false},
      {"https://user@" + host + "/api", false},
      {"http://" + host + "/api", false},
      {upper + "/api", false},
      {"", false},
      {" " + base + "/", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_portal_url(c.url), c.allowed) << c.url;
}

}  // namespace
}  // namespace ombrel::portal
