// `dispatch_command` and `vl_fetch` end to end, against the loopback server.
#include "portal/dispatch.hpp"

#include <gtest/gtest.h>

#include <future>

#include <nlohmann/json.hpp>

#include "portal/portal_base.hpp"
#include "portal_test_support.hpp"

namespace ombrel::portal {
namespace {

using nlohmann::json;
using testing::call;

// The extra text goes in before the closing brace, so it must begin with a comma, as in
// R"(,"body":"secret")".
std::string request_json(const std::string& url, const std::string& extra = "") {
  return R"({"url":)" + json(url).dump() + R"(,"method":"POST")" + extra + "}";
}

// Names that differ by case, by one character, by a prefix or by a trailing blank are all
// declined: dispatch_command returns false and never calls respond.
TEST(Dispatch, TakesOnlyTheExactName) {
  for (const char* name : {"vl_fetchx", "VL_FETCH", "vl_fetc", "", "plugin:vl_fetch", "vl_fetch "}) {
    bool answered = false;
    InvokeMessage message{name, "{}", true, [&](InvokeResponse) { answered = true; }};
    EXPECT_FALSE(dispatch_command(std::move(message))) << name;
    EXPECT_FALSE(answered) << name;
    // The test reads message after moving it into dispatch_command and expects a declined message
    // to keep its respond callback, so the bridge can still answer it.
    EXPECT_TRUE(static_cast<bool>(message.respond)) << "the bridge still answers " << name;
  }
}

// An argument fault is answered through respond with ok false and the reader's text, rather than
// being declined.
TEST(Dispatch, ArgumentFaultsRejectThePromise) {
  const auto answer = call("vl_fetch", R"({"method":"GET"})");
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->ok);
  EXPECT_EQ(answer->body, "invalid args `url` for command `vl_fetch`: command vl_fetch missing required key url");

  // The false marks the payload as bytes rather than JSON, which gives its own text for the url
  // key.
  const auto bytes = call("vl_fetch", "\x01\x02", false);
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->body,
            "invalid args `url` for command `vl_fetch`: command vl_fetch expected a value for key url but the IPC "
            "call used a bytes payload");
}

// The count route is fetched through vl_fetch itself; equal counts before and after show that none
// of the refused addresses led to a request to the server.
TEST(Dispatch, AddressesOutsideThePortalAreRefusedWithoutARequest) {
  const auto count = [] {
    const auto answer = call("vl_fetch", R"({"url":)" + json(testing::TestServer::url("/count")).dump() +
                                             R"(,"method":"GET"})");
    return testing::base64_decode(json::parse(answer->body)["body"].get<std::string>());
  };
  const std::string before = count();
  const std::string base(kPortalBase);
  // The base without a slash, an explicit port, a longer host, an upper-case scheme and a bare
  // loopback address are all outside the prefix, and carrying a body does not change that.
  for (const std::string& url : {base, base + ":443/api", base + ".evil.example/", "HTTPS" + base.substr(5) + "/",
                                 std::string("https://127.0.0.1/")}) {
    const auto answer = call("vl_fetch", request_json(url, R"(,"body":"secret")"));
    ASSERT_TRUE(answer.has_value());
    EXPECT_FALSE(answer->ok) << url;
    EXPECT_EQ(answer->body, "nicht erlaubt") << url;
  }
  EXPECT_EQ(count(), before);
}

// The answer is compact JSON with status first, then headers, then the body in base64; the
// content-length of 10 is the length of "status 404".
TEST(Dispatch, AnswersWithCompactFetchResponse) {
  const auto answer = call("vl_fetch", R"({"url":)" + json(testing::TestServer::url("/status/404")).dump() +
                                           R"(,"method":"GET","body":null,"headers":{}})");
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(answer->ok) << answer->body;
  const std::string& text = answer->body;
  EXPECT_TRUE(text.starts_with(R"({"status":404,"headers":{)")) << text;
  EXPECT_TRUE(text.ends_with(R"(},"body":"c3RhdHVzIDQwNA=="})")) << text;  // "status 404"
  const json parsed = json::parse(text);
  // nlohmann's default object sorts its keys on dump, but the re-serialised text only keeps the
  // same length if the answer had no whitespace between tokens.
  EXPECT_EQ(parsed.dump().size(), text.size()) << "no blanks or line breaks between the tokens";
  EXPECT_EQ(parsed["headers"]["content-length"], "10");
}

// The prefix itself is a valid address; the lower-case method goes out as given, and an empty body
// is still sent, with content-length 0.
TEST(Dispatch, PrefixItselfIsAllowedAndValuesPassUnchanged) {
  const auto answer = call("vl_fetch", R"({"url":)" + json(std::string(kPortalPrefix)).dump() +
                                           R"(,"method":"patch","body":"","headers":{"X-A":"1"}})");
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(answer->ok) << answer->body;
  const json echo = json::parse(testing::base64_decode(json::parse(answer->body)["body"].get<std::string>()));
  EXPECT_EQ(echo["method"], "patch");
  EXPECT_EQ(echo["path"], "/");
  EXPECT_EQ(echo["body"], "");
  EXPECT_EQ(testing::echoed_values(echo, "content-length"), std::vector<std::string>{"0"});
  EXPECT_EQ(testing::echoed_values(echo, "x-a"), std::vector<std::string>{"1"});
}

// Each /redirect/n answers with a redirect to /redirect/(n-1)?status=302, so from /redirect/5 four
// redirects are followed and the fifth 3xx, from /redirect/1?status=302, ends the exchange with
// that address in the text.
TEST(Dispatch, ExchangeFailuresRejectWithTheirText) {
  const std::string url = testing::TestServer::url("/redirect/5");
  const auto answer = call("vl_fetch", R"({"url":)" + json(url).dump() + R"(,"method":"GET"})");
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->ok);
  EXPECT_EQ(answer->body,
            testing::TestServer::url("/redirect/1?status=302") + ": Too Many Redirects: reached max redirects (5)");
}

// Whatever head a server sends, the call is answered once: with a header map
// that leaves out what it cannot carry, or with an error text.
TEST(Dispatch, HostileResponseHeadsAreAnsweredOnce) {
  struct Case {
    const char* label;
    std::string lines;     // header lines between the status line and the end of the head
    std::string left_out;  // a name the map must not hold (lower-cased)
    std::string error;     // the kind of a refused head, after the address
  };
  // A 30000-byte name is kept in the map (three entries expected), unlike names or values that are
  // not valid UTF-8, which are dropped but still leave the call answered.
  const std::string long_name = "X-" + std::string(30000, 'n');
  const Case cases[] = {
      {"name not UTF-8", "X-\xff: v\r\n", "x-\xff", ""},
      {"name a broken sequence", "X-\xc3(: v\r\n", "x-\xc3(", ""},
      {"name an overlong form", "X-\xc0\xaf: v\r\n", "x-\xc0\xaf", ""},
      {"value not UTF-8", "X-Value: \xff\xfe\r\n", "x-value", ""},
      {"name and value not UTF-8", "\xfe\xff: \xc0\xaf\r\n", "\xfe\xff", ""},
      {"very long name", long_name + ": v\r\n", "", ""},
      {"NUL in name", std::string("X-N\0ul: v\r\n", 11), "", "Bad Header: "},
      {"NUL in value", std::string("X-Nul: a\0b\r\n", 13), "", "Bad Header: "},
      {"name of only spaces", "   : v\r\n", "", "Bad Header: "},
  };
  for (const auto& c : cases) {
    const std::string url = testing::raw_reply_url("HTTP/1.1 200 OK\r\n" + c.lines +
                                                   "Content-Length: 2\r\nConnection: close\r\n\r\nok");
    const auto answer = call("vl_fetch", R"({"url":)" + json(url).dump() + R"(,"method":"GET"})");
    ASSERT_TRUE(answer.has_value()) << c.label;
    if (!c.error.empty()) {
      EXPECT_FALSE(answer->ok) << c.label;
      EXPECT_TRUE(answer->body.starts_with(url + ": " + c.error)) << c.label << ": " << answer->body;
      continue;
    }
    ASSERT_TRUE(answer->ok) << c.label << ": " << answer->body;
    const json parsed = json::parse(answer->body, nullptr, false);
    ASSERT_FALSE(parsed.is_discarded()) << c.label;
    EXPECT_EQ(parsed["status"], 200) << c.label;
    EXPECT_EQ(testing::base64_decode(parsed["body"].get<std::string>()), "ok") << c.label;
    EXPECT_EQ(parsed["headers"]["content-length"], "2") << c.label;
    // Three entries means the extra line was kept next to content-length and connection, and two
    // means it was dropped.
    EXPECT_EQ(parsed["headers"].size(), c.left_out.empty() ? 3u : 2u) << c.label;  // with connection
  }
}

// Sixty-four calls run at once; each one fulfils its own promise, so a second answer to the same
// call would make set_value throw.
TEST(Dispatch, ManyCallsAtOnceEachAnswerOnce) {
  constexpr int kCalls = 64;
  std::vector<std::future<InvokeResponse>> answers;
  for (int i = 0; i < kCalls; ++i) {
    // The promise is held in a shared_ptr because std::function needs a copyable callable and
    // std::promise can only be moved.
    auto promise = std::make_shared<std::promise<InvokeResponse>>();
    answers.push_back(promise->get_future());
    InvokeMessage message{"vl_fetch",
                          R"({"url":)" + json(testing::TestServer::url("/echo/" + std::to_string(i))).dump() +
                              R"(,"method":"GET"})",
                          true, [promise](InvokeResponse response) { promise->set_value(std::move(response)); }};
    ASSERT_TRUE(dispatch_command_using(std::move(message), testing::server().options()));
  }
  for (int i = 0; i < kCalls; ++i) {
    const InvokeResponse response = answers[i].get();
    ASSERT_TRUE(response.ok) << response.body;
    const json echo = json::parse(testing::base64_decode(json::parse(response.body)["body"].get<std::string>()));
    // Matching each echoed path to its index shows that answers do not cross between calls.
    EXPECT_EQ(echo["path"], "/echo/" + std::to_string(i));
  }
}

}  // namespace
}  // namespace ombrel::portal
