// The exchange against the loopback HTTPS server.
#include "portal/fetch_exchange.hpp"

#include <gtest/gtest.h>

#include <chrono>

#include "portal/body_sink.hpp"
#include "portal/fetch_response_json.hpp"
#include "portal_test_support.hpp"

namespace ombrel::portal {
namespace {

using testing::base64_decode;
using testing::echoed;
using testing::echoed_values;
using testing::fetch;
using testing::fetch_error;
using testing::server;
using Values = std::vector<std::string>;

// A plain GET to the test server with no body, so no content-length is sent.
FetchRequest get(const std::string& path, HeaderMap headers = {}) {
  return {testing::TestServer::url(path), "GET", std::nullopt, std::move(headers)};
}

// The bytes repeat every 251 values, so byte 251 is 0 again and byte 299 is 48; a shifted or
// reordered range shows as a mismatch.
std::string pattern(std::size_t n) {
  std::string bytes(n, '\0');
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i % 251);
  return bytes;
}

// Error statuses are answers and not failures; each body is "status " plus three digits, hence a
// content-length of 10 in every case.
TEST(FetchExchange, ErrorStatusesAreAnswersWithTheirBodies) {
  for (int status : {200, 201, 404, 500}) {
    const FetchResponse response = fetch(get("/status/" + std::to_string(status)));
    EXPECT_EQ(response.status, status);
    EXPECT_EQ(response.body, "status " + std::to_string(status));
    EXPECT_EQ(response.headers.at("content-length"), "10");
  }
  const FetchResponse empty = fetch(get("/empty"));
  EXPECT_EQ(empty.status, 200);
  EXPECT_EQ(empty.body, "");
}

TEST(FetchExchange, BodyIsStandardBase64InTheAnswer) {
  const FetchResponse response = fetch(get("/bytes/1000"));
  EXPECT_EQ(response.body, pattern(1000));
  const std::string answer = fetch_response_json(response);
  const std::string body = nlohmann::json::parse(answer)["body"].get<std::string>();
  EXPECT_EQ(body.substr(0, 8), "AAECAwQF");  // bytes 0..5
  // One leftover byte after 333 full groups encodes to two characters and two '=' signs.
  EXPECT_EQ(body.size(), 1336u);            // 1000 bytes: 333 groups and one padded
  EXPECT_TRUE(body.ends_with("=="));
  EXPECT_EQ(base64_decode(body), pattern(1000));
}

// Both the exact limit and one byte over come back as status 200 with exactly kBodyLimit bytes and
// no error.
TEST(FetchExchange, BodyIsCutSilentlyAtSixtyFourMebibytes) {
  for (std::size_t size : {kBodyLimit, kBodyLimit + 1}) {
    const FetchResponse response = fetch(get("/bytes/" + std::to_string(size)));
    EXPECT_EQ(response.status, 200);
    const std::string& body = response.body;
    ASSERT_EQ(body.size(), kBodyLimit) << size;
    // Comparing with == inside EXPECT_TRUE keeps a failure from printing both multi-mebibyte
    // strings.
    EXPECT_TRUE(body == pattern(kBodyLimit)) << size;
  }
}

// Once the body is decoded, content-encoding and content-length are removed from the map, since
// they described the encoded bytes; x-kept shows that the other headers stay.
TEST(FetchExchange, GzipBodiesAreDecodedAndLoseEncodingAndLength) {
  for (const char* route : {"/gzip/", "/xgzip/"}) {
    const FetchResponse response = fetch(get(route + std::string("5000")));
    EXPECT_EQ(response.body, pattern(5000)) << route;
    EXPECT_FALSE(response.headers.contains("content-encoding")) << route;
    EXPECT_FALSE(response.headers.contains("content-length")) << route;
    EXPECT_EQ(response.headers.at("x-kept"), "yes");
  }
}

// The gzip body decodes to 3 MiB more than the limit, and the cut still falls at kBodyLimit
// decoded bytes.
TEST(FetchExchange, GzipBodyExpandingPastTheLimitIsCutThere) {
  const FetchResponse response = fetch(get("/gzip/" + std::to_string(kBodyLimit + 3 * 1024 * 1024)));
  const std::string& body = response.body;
  ASSERT_EQ(body.size(), kBodyLimit);
  EXPECT_TRUE(body == pattern(kBodyLimit));
}

// A bodiless GET carries exactly four headers: host, the client library's default user-agent,
// accept and an accept-encoding of gzip.
TEST(FetchExchange, DefaultRequestHeaders) {
  const auto echo = echoed(fetch(get("/echo")));
  EXPECT_EQ(echo["method"], "GET");
  EXPECT_EQ(echoed_values(echo, "host"), Values{"portal.karvellon.example"});
  ASSERT_EQ(echoed_values(echo, "user-agent").size(), 1u);
  EXPECT_TRUE(echoed_values(echo, "user-agent")[0].starts_with("curl/"));
  EXPECT_EQ(echoed_values(echo, "accept"), Values{"*/*"});
  EXPECT_EQ(echoed_values(echo, "accept-encoding"), Values{"gzip"});
  EXPECT_TRUE(echoed_values(echo, "content-length").empty());
  EXPECT_TRUE(echoed_values(echo, "content-type").empty());
  EXPECT_TRUE(echoed_values(echo, "expect").empty());
  EXPECT_EQ(echo["headers"].size(), 4u);
  EXPECT_TRUE(echo["body"].is_null());
}

// Page header names match defaults without regard to case and replace them, but the page's Host
// and Content-Length are dropped; an empty value is still sent.
TEST(FetchExchange, PageHeadersReplaceDefaultsAndNeverSetHostOrLength) {
  const auto echo = echoed(fetch(get("/echo", {{"HOST", "evil.example"},
                                               {"Content-Length", "99"},
                                               {"user-agent", "Ombrel/1"},
                                               {"Accept", "text/plain"},
                                               {"X-Trace", "t1"},
                                               {"X-Empty", ""}})));
  EXPECT_EQ(echoed_values(echo, "host"), Values{"portal.karvellon.example"});
  EXPECT_TRUE(echoed_values(echo, "content-length").empty());
  EXPECT_EQ(echoed_values(echo, "user-agent"), Values{"Ombrel/1"});
  EXPECT_EQ(echoed_values(echo, "accept"), Values{"text/plain"});
  EXPECT_EQ(echoed_values(echo, "x-trace"), Values{"t1"});
  EXPECT_EQ(echoed_values(echo, "x-empty"), Values{""});

  // When the page sends Range, the default accept-encoding goes away; when the page sends its own
  // Accept-Encoding, exactly that one value is sent.
  for (const char* name : {"Range", "Accept-Encoding"}) {
    const auto own = echoed(fetch(get("/echo", {{name, std::string(name) == "Range" ? "bytes=0-" : "identity"}})));
    EXPECT_EQ(echoed_values(own, "accept-encoding").size(), std::string(name) == "Range" ? 0u : 1u) << name;
  }
}

// A page's Transfer-Encoding, in any case, is left out, and the body goes out with its plain
// length of 3000.
TEST(FetchExchange, PageTransferEncodingIsNeverSent) {
  for (const char* name : {"Transfer-Encoding", "TRANSFER-encoding"}) {
    const std::string body(3000, 't');
    const auto echo = echoed(fetch({testing::TestServer::url("/echo"), "POST", body, {{name, "chunked"}}}));
    EXPECT_TRUE(echoed_values(echo, "transfer-encoding").empty()) << name;
    EXPECT_EQ(echoed_values(echo, "content-length"), Values{"3000"}) << name;
    EXPECT_EQ(echo["body"], body) << name;
  }
}

// Every present body, the empty one included, goes out with a content-length equal to its size and
// no content-type or expect header; with no body there is no content-length.
TEST(FetchExchange, BodiesAreSentWithTheirLengthAndNothingElse) {
  struct Case { std::string method; std::optional<std::string> body; };
  const Case cases[] = {
      {"POST", std::string("{\"a\":\"\xc3\xa4\"}")},
      {"PUT", std::string("")},
      {"GET", std::string("body on a GET")},
      {"post", std::string("lower-case method")},
      {"DELETE", std::nullopt},
      {"POST", std::string(2 * 1024 * 1024, 'b')},  // large enough for a client to ask "Expect"
  };
  for (const auto& c : cases) {
    const auto echo = echoed(fetch({testing::TestServer::url("/echo"), c.method, c.body, {}}));
    EXPECT_EQ(echo["method"], c.method);
    if (c.body) {
      EXPECT_EQ(echoed_values(echo, "content-length"), Values{std::to_string(c.body->size())}) << c.method;
      EXPECT_EQ(echo["body_length"], c.body->size());
    } else {
      EXPECT_TRUE(echoed_values(echo, "content-length").empty());
      EXPECT_TRUE(echo["body"].is_null());
    }
    EXPECT_TRUE(echoed_values(echo, "content-type").empty()) << c.method;
    EXPECT_TRUE(echoed_values(echo, "expect").empty()) << c.method;
  }
}

// POST or PUT on 301, 302 or 303 becomes a bodiless GET, while 307 and 308 are followed only for
// GET and OPTIONS as written; the lower-case "get" on 307 is not, and 300, 304 and 399 come back
// as answers.
TEST(FetchExchange, RedirectTable) {
  struct Case { std::string method; int status; std::string final_method; int final_status; };
  const Case cases[] = {
      {"POST", 303, "GET", 200}, {"POST", 302, "GET", 200}, {"PUT", 301, "GET", 200},
      {"GET", 302, "GET", 200},  {"GET", 307, "GET", 200},  {"OPTIONS", 308, "OPTIONS", 200},
      {"POST", 307, "", 307},    {"PUT", 308, "", 308},     {"get", 307, "", 307},
      {"GET", 300, "", 300},     {"GET", 304, "", 304},     {"GET", 399, "", 399},
  };
  for (const auto& c : cases) {
    const FetchRequest request{testing::TestServer::url("/redirect/1?status=" + std::to_string(c.status)), c.method,
                               std::string("payload"),
                               {{"Cookie", "c=1"}, {"Authorization", "Bearer t"}, {"X-Keep", "k"}}};
    const FetchResponse response = fetch(request);
    const std::string label = c.method + " " + std::to_string(c.status);
    EXPECT_EQ(response.status, c.final_status) << label;
    // Redirects that were not followed return the 3xx itself, so there is no echo to check.
    if (c.final_status != 200) continue;
    const auto echo = echoed(response);
    EXPECT_EQ(echo["method"], c.final_method) << label;
    // A followed redirect drops the body and the Cookie and Authorization headers but keeps other
    // page headers such as X-Keep.
    EXPECT_TRUE(echo["body"].is_null()) << label;
    EXPECT_TRUE(echoed_values(echo, "cookie").empty()) << label;
    EXPECT_TRUE(echoed_values(echo, "authorization").empty()) << label;
    EXPECT_EQ(echoed_values(echo, "x-keep"), Values{"k"}) << label;
  }
}

TEST(FetchExchange, FourRedirectsAreFollowedAndAFifthFails) {
  const FetchResponse four = fetch(get("/redirect/4"));
  EXPECT_EQ(four.status, 200);
  EXPECT_EQ(echoed(four)["path"], "/redirect/0?status=302");
  // Three redirects are followed, and the fourth reply is a 304, which is returned as the answer.
  EXPECT_EQ(fetch(get("/redirect/3?last=304")).status, 304);

  // The fifth 3xx fails, followable or not.
  const std::pair<std::string, std::string> cases[] = {
      {"/redirect/5", "/redirect/1?status=302"},
      {"/redirect/4?last=304", "/redirect/0?status=302&last=304"},
  };
  // The query travels along each hop, so the fifth 3xx of /redirect/4?last=304 is the 304 from
  // /redirect/0, and it fails even though a 304 is never followed.
  for (const auto& [path, fifth] : cases) {
    EXPECT_EQ(fetch_error(get(path)),
              testing::TestServer::url(fifth) + ": Too Many Redirects: reached max redirects (5)");
  }
}

TEST(FetchExchange, RedirectTargetsThatCannotBeFollowed) {
  const std::string from = testing::TestServer::url("/redirect/1?status=302&to=");
  // The error names the redirecting address with its unreadable target appended, and shows the
  // target percent-decoded after "Bad redirection".
  EXPECT_EQ(fetch_error(get("/redirect/1?status=302&to=https://%5B::1")),
            from + "https://%5B::1: Bad URL: Bad redirection: https://[::1");
}

TEST(FetchExchange, RedirectsToOtherSchemesAreUnknownSchemes) {
  for (const std::string to : {"mailto:someone@example.test", "data:text/plain,hi", "javascript:alert(1)",
                                "ftp://portal.karvellon.example/x"}) {
    // Unlike a broken target, a target with another scheme is named alone in the error, without
    // the address that redirected to it.
    EXPECT_EQ(fetch_error(get("/redirect/1?status=302&to=" + to)), to + ": Unknown Scheme");
  }
}

// The status is the one the client library read, whatever the spacing of
// the status line; the same status decides interim heads and redirects.
TEST(FetchExchange, StatusAsTheClientReadsIt) {
  // Closes the connection after a two-byte body, so each raw reply ends cleanly.
  const std::string end = "Content-Length: 2\r\nConnection: close\r\n\r\nok";
  struct Case { const char* label; std::string reply; int status; };
  // The 103 head is skipped, so the final status is 201; the 302 is followed to /status/404 even
  // with two blanks in its status line.
  const Case cases[] = {
      {"two blanks", "HTTP/1.1  200 OK\r\n" + end, 200},
      {"no reason", "HTTP/1.1 204\r\nConnection: close\r\n\r\n", 204},
      {"interim head", "HTTP/1.1  103 Early Hints\r\nLink: </a>\r\n\r\nHTTP/1.1 201 Created\r\n" + end, 201},
      {"redirect", "HTTP/1.1  302 Found\r\nLocation: /status/404\r\n" + end, 404},
  };
  for (const auto& c : cases) {
    const auto outcome = run_fetch_exchange({testing::raw_reply_url(c.reply), "GET", std::nullopt, {}},
                                            server().options());
    ASSERT_TRUE(std::holds_alternative<FetchResponse>(outcome)) << c.label << ": " << std::get<std::string>(outcome);
    EXPECT_EQ(std::get<FetchResponse>(outcome).status, c.status) << c.label;
  }
}

// Header names become lower-case keys, values keep their case, and set-cookie shows a single
// value.
TEST(FetchExchange, ResponseHeaderMap) {
  const FetchResponse response = fetch(get("/raw/headers"));
  EXPECT_FALSE(response.headers.contains("x-umlaut"));
  EXPECT_FALSE(response.headers.contains("x-dup"));  // its first value does not count
  EXPECT_EQ(response.headers.at("set-cookie"), "a=1");
  EXPECT_EQ(response.headers.at("x-plain"), "padded value");
  EXPECT_EQ(response.headers.at("mixed-case"), "Value");
  EXPECT_EQ(response.body, "ok");
}

// Fields sent after a chunked body are not added to the map; the Trailer header that announces
// them is.
TEST(FetchExchange, ChunkedBodyTrailersStayOutOfTheHeaders) {
  const FetchResponse response = fetch(get("/raw/trailer"));
  EXPECT_EQ(response.body, "ok");
  EXPECT_EQ(response.headers.at("trailer"), "X-Late");
  EXPECT_FALSE(response.headers.contains("x-late"));
}

// A head of exactly 100 fields gives a map of 100 entries, and the 101st field refuses the whole
// response with a Bad Header text.
TEST(FetchExchange, AtMostOneHundredResponseHeaderLines) {
  EXPECT_EQ(fetch(get("/raw/lines/100")).headers.size(), 100u);
  EXPECT_EQ(fetch_error(get("/raw/lines/101")),
            testing::TestServer::url("/raw/lines/101") + ": Bad Header: more than 100 header fields in response");
}

// A CR LF in a value, a blank in a name, a method with blanks or CR LF, an empty method, and a URL
// with a blank or a NUL are all refused, and the unchanged count shows nothing reached the server.
TEST(FetchExchange, BadInputFailsBeforeAnythingIsSent) {
  const auto count = [] { return fetch(get("/count")).body; };
  const std::string before = count();
  const std::string url = testing::TestServer::url("/echo");
  struct Case { FetchRequest request; std::string error; };
  const Case cases[] = {
      {{url, "GET", std::nullopt, {{"X-Inject", "a\r\nX-Evil: 1"}}},
       url + ": Bad Header: invalid header 'X-Inject: a\r\nX-Evil: 1'"},
      {{url, "GET", std::nullopt, {{"Bad Name", "v"}}}, url + ": Bad Header: invalid header 'Bad Name: v'"},
      {{url, "GET /other HTTP/1.1\r\nX:", std::nullopt, {}},
       url + ": Network Error: invalid method 'GET /other HTTP/1.1\r\nX:'"},
      {{url, "", std::nullopt, {}}, url + ": Network Error: invalid method ''"},
      {{url + " HTTP/1.1", "GET", std::nullopt, {}}, ""},
      {{url + std::string("\0/evil", 6), "GET", std::nullopt, {}}, ""},
  };
  for (const auto& c : cases) {
    const std::string error = fetch_error(c.request);
    // For the URL cases only the start of the text is fixed: the address followed by "Bad URL".
    if (c.error.empty()) {
      EXPECT_TRUE(error.starts_with(c.request.url + ": Bad URL")) << error;
    } else {
      EXPECT_EQ(error, c.error);
    }
  }
  EXPECT_EQ(count(), before);
}

// The test root works whether it is given as a context or only as text; the built-in roots and an
// empty root set both fail at TLS setup.
TEST(FetchExchange, TrustsExactlyTheGivenRoots) {
  const FetchRequest request = get("/empty");
  const ExchangeOptions test_root = server().options();
  ExchangeOptions test_root_as_text = test_root;  // the path for TLS backends without context access
  test_root_as_text.roots = nullptr;
  ExchangeOptions builtin = default_exchange_options();
  builtin.connect_to = test_root.connect_to;
  const ExchangeOptions none = exchange_options("", test_root.connect_to);
  ExchangeOptions none_as_text = none;
  none_as_text.roots = nullptr;

  struct Case { const char* name; const ExchangeOptions* options; bool trusted; };
  const Case cases[] = {
      {"test root", &test_root, true},
      {"test root as text", &test_root_as_text, true},
      {"built-in roots", &builtin, false},
      {"no roots", &none, false},
      {"no roots as text", &none_as_text, false},
  };
  for (const auto& c : cases) {
    const auto outcome = run_fetch_exchange(request, *c.options);
    if (c.trusted) {
      EXPECT_TRUE(std::holds_alternative<FetchResponse>(outcome)) << c.name << ": " << std::get<std::string>(outcome);
    } else {
      ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << c.name;
      EXPECT_TRUE(std::get<std::string>(outcome).starts_with(
          request.url + ": Connection Failed: tls connection init failed: "))
          << c.name << ": " << std::get<std::string>(outcome);
    }
  }
}

TEST(FetchExchange, ConnectionRefused) {
  const FetchRequest request = get("/echo");
  // Nobody listens on port 1.
  ExchangeOptions closed = server().options();
  closed.connect_to = {"portal.karvellon.example:443:127.0.0.1:1"};
  const auto refused = run_fetch_exchange(request, closed);
  ASSERT_TRUE(std::holds_alternative<std::string>(refused));
  EXPECT_TRUE(std::get<std::string>(refused).starts_with(request.url + ": Connection Failed: "))
      << std::get<std::string>(refused);
  EXPECT_EQ(std::get<std::string>(refused).find("tls"), std::string::npos);
}

// A body that ends early yields the read error text itself, not prefixed with the address the way
// request failures are.
TEST(FetchExchange, BodyReadFailureIsTheReadErrorText) {
  const std::string error = fetch_error(get("/raw/short"));
  EXPECT_FALSE(error.starts_with("https://")) << error;  // not a request failure
  EXPECT_NE(error.find("90 bytes remaining"), std::string::npos) << error;
}

// A server that stops sending ends the exchange after the idle time; one
// that keeps sending, however slowly, is read to the end.
TEST(FetchExchange, IdleServersAreCutSlowOnesAreNot) {
  // The idle time counts the gap between bytes: a silent server and one with gaps far longer than
  // 1 s both end with the same text.
  ExchangeOptions options = server().options();
  options.idle_timeout = std::chrono::seconds(1);
  for (const char* path : {"/raw/silent", "/raw/drip?n=3&gap=600000"}) {
    const auto outcome = run_fetch_exchange(get(path), options);
    ASSERT_TRUE(std::holds_alternative<std::string>(outcome)) << path;
    EXPECT_EQ(std::get<std::string>(outcome),
              testing::TestServer::url(path) + ": Network Error: no byte received for 1 seconds")
        << path;
  }

  // Longer than the idle time in all (the head's long line alone, too), a
  // small part of it between bytes.
  options.idle_timeout = std::chrono::seconds(3);
  const std::pair<const char*, std::size_t> slow[] = {{"/raw/drip?n=25&gap=150", 25},
                                                      {"/raw/drip?n=2&gap=40&head=1", 2}};
  for (const auto& [path, size] : slow) {
    const auto outcome = run_fetch_exchange(get(path), options);
    ASSERT_TRUE(std::holds_alternative<FetchResponse>(outcome)) << path << ": " << std::get<std::string>(outcome);
    EXPECT_EQ(std::get<FetchResponse>(outcome).body, std::string(size, 'd')) << path;
  }
}

// A reply that has no status line is refused with a Bad Status text after the address.
TEST(FetchExchange, ReplyWithoutStatusLine) {
  EXPECT_TRUE(fetch_error(get("/raw/bad-status")).starts_with(testing::TestServer::url("/raw/bad-status") + ": Bad Status"));
}

}  // namespace
}  // namespace ombrel::portal
