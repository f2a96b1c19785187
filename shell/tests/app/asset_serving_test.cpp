// The serving of requests on the application origin: path → bundle key with
// its fallbacks, and the content type of what is served.
#include <gtest/gtest.h>

#include <map>

#include "app/asset_path.hpp"
#include "app/asset_server.hpp"
#include "app/content_type.hpp"

namespace ombrel::app {
namespace {

std::vector<std::uint8_t> bytes(std::string_view text) { return {text.begin(), text.end()}; }

// Stored under /index.html, the last key of every candidate list, so any path without a file of
// its own is answered with this redirect.
const std::string kRedirect =
    "<!doctype html><meta charset=\"utf-8\"><title>Ombrel Ruduziraz</title>"
    "<script>location.replace(\"ombrel-deadlines/index.html\")</script>\n";
const std::string kPage = "<!doctype html><html lang=\"de\"><body>Fristen</body></html>";

// std::less<> lets find take the string_view key without building a string.
const std::map<std::string, std::string, std::less<>>& bundle() {
  static const std::map<std::string, std::string, std::less<>> files{
      {"/index.html", kRedirect},
      {"/ombrel-deadlines/index.html", kPage},
      {"/ombrel-deadlines/manifest.webmanifest", "{\n \"name\": \"Ombrel Ruduziraz\"\n}"},
      {"/assets/appicons/ombrel-deadlines-180.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)},
      {"/assets/benzin-400.woff", "wOFF\0\1\0\0"},
      {"/assets/ka-zoomhud.js", "(function () { 'use strict'; })();\n"},
      {"/assets/ombrel-apps.json", "[{\"id\": \"deadlines\"}]"},
  };
  return files;
}

AssetResponse serve(std::string_view uri) {
  return serve_asset(
      [](std::string_view key) -> std::optional<std::vector<std::uint8_t>> {
        const auto it = bundle().find(key);
        if (it == bundle().end()) return std::nullopt;
        return bytes(it->second);
      },
      uri, "ombrel://localhost");
}

std::string body(const AssetResponse& r) { return {r.body.begin(), r.body.end()}; }

struct ServeCase {
  const char* uri;
  const std::string* expected_body;  // nullptr: the file named by `file`
  const char* file;
  const char* type;
};

TEST(AssetServing, RequestsFindTheirFileAndType) {
  // The deadline page is reached by its exact key, a trailing slash, the bare folder, the name
  // without .html, a "%2F" or "%5C" separator, or a doubled slash and "." segment. Query and
  // fragment are cut off, and a uri without scheme resolves too. A .webmanifest is served as
  // text/html, the type used for extensions the table lacks.
  const ServeCase cases[] = {
      {"ombrel://localhost/", &kRedirect, nullptr, "text/html"},
      {"ombrel://localhost", &kRedirect, nullptr, "text/html"},
      {"ombrel://localhost/index.html", &kRedirect, nullptr, "text/html"},
      {"ombrel://localhost/ombrel-deadlines/index.html", &kPage, nullptr, "text/html"},
      {"ombrel://localhost/ombrel-deadlines/", &kPage, nullptr, "text/html"},
      {"ombrel://localhost/ombrel-deadlines", &kPage, nullptr, "text/html"},
      {"ombrel://localhost/ombrel-deadlines/index.html?tab=kal&x=1#heute", &kPage, nullptr, "text/html"},
      {"ombrel://localhost/ombrel-deadlines%2Findex.html", &kPage, nullptr, "text/html"},
      {"ombrel://localhost/ombrel-deadlines%5Cindex.html", &kPage, nullptr, "text/html"},
      {"ombrel://localhost//ombrel-deadlines/./index.html", &kPage, nullptr, "text/html"},
      {"ombrel://localhost/ombrel-deadlines/index", &kPage, nullptr, "text/html"},
      // Not in the bundle: the start redirect, typed by sniffing…
      {"ombrel://localhost/assets/missing.js", &kRedirect, nullptr, "text/html"},
      // …except for ".svg", which skips sniffing.
      {"ombrel://localhost/assets/missing.svg", &kRedirect, nullptr, "image/svg+xml"},
      {"ombrel://localhost/INDEX.HTML", &kRedirect, nullptr, "text/html"},
      {"ombrel://localhost/ombrel-deadlines/manifest.webmanifest", nullptr,
       "/ombrel-deadlines/manifest.webmanifest", "text/html"},
      {"ombrel://localhost/assets/appicons/ombrel-deadlines-180.png", nullptr,
       "/assets/appicons/ombrel-deadlines-180.png", "image/png"},
      {"ombrel://localhost/assets/benzin-400.woff", nullptr, "/assets/benzin-400.woff",
       "application/font-woff"},
      {"ombrel://localhost/assets/ka-zoomhud.js", nullptr, "/assets/ka-zoomhud.js", "text/javascript"},
      {"ombrel://localhost/assets/ombrel-apps.json", nullptr, "/assets/ombrel-apps.json",
       "application/json"},
      {"/ombrel-deadlines/", &kPage, nullptr, "text/html"},
  };
  for (const ServeCase& c : cases) {
    SCOPED_TRACE(c.uri);
    const AssetResponse r = serve(c.uri);
    EXPECT_EQ(r.status, 200);
    // When expected_body is null, the case's file key is looked up, and at() throws if that key is
    // misspelt.
    EXPECT_EQ(body(r), c.expected_body ? *c.expected_body : bundle().at(c.file));
    EXPECT_EQ(r.content_type, c.type);
    ASSERT_EQ(r.headers.size(), 2u);
    EXPECT_EQ(r.headers[0], (std::pair<std::string, std::string>{"Content-Type", c.type}));
    EXPECT_EQ(r.headers[1], (std::pair<std::string, std::string>{"Access-Control-Allow-Origin",
                                                                 "ombrel://localhost"}));
  }
}

// Incomplete, non-hex, NUL and invalid UTF-8 escapes never fail the request; the decoded path
// matches no file and falls through to the redirect.
TEST(AssetServing, MalformedEscapesStillServeTheStartRedirect) {
  for (const char* uri : {"ombrel://localhost/%", "ombrel://localhost/%zz", "ombrel://localhost/%00",
                          "ombrel://localhost/%ff%fe", "ombrel://localhost/a%2", "ombrel://localhost/%C3%28"}) {
    SCOPED_TRACE(uri);
    const AssetResponse r = serve(uri);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(body(r), kRedirect);
  }
}

TEST(AssetPath, PathAndKeySteps) {
  EXPECT_EQ(request_asset_path("ombrel://localhost/"), "index.html");
  // Query, fragment and one trailing slash are removed before percent decoding, so an escaped "/"
  // at the end survives as a slash.
  EXPECT_EQ(request_asset_path("ombrel://localhost/a/b/?q=1#f"), "a/b");
  EXPECT_EQ(request_asset_path("ombrel://localhost/a//"), "a/");  // only one "/" is dropped
  EXPECT_EQ(request_asset_path("ombrel://localhost/%41%2f"), "A/");  // dropped before decoding
  // Backslashes become slashes, and "." and empty segments vanish, leaving a key with one leading
  // slash.
  EXPECT_EQ(bundle_key("a\\b/./c//d"), "/a/b/c/d");
  EXPECT_EQ(bundle_key("a/../b"), "/a/../b");  // ".." stays a segment
  // Candidates in order: the exact key, the key with .html, the folder's index.html, then the
  // start redirect.
  EXPECT_EQ(asset_key_candidates("x/y"),
            (std::vector<std::string>{"/x/y", "/x/y.html", "/x/y/index.html", "/index.html"}));
  // Undecodable escapes stay as text; a byte that is not valid UTF-8 becomes U+FFFD, so "%FF"
  // after a valid "ä" ends as EF BF BD.
  EXPECT_EQ(percent_decode_lossy("%zz%"), "%zz%");
  EXPECT_EQ(percent_decode_lossy("%00"), std::string(1, '\0'));
  EXPECT_EQ(percent_decode_lossy("%C3%A4%FF"), "\xC3\xA4\xEF\xBF\xBD");
}

TEST(ContentType, SniffingAndExtensions) {
  // Sniffing skips leading whitespace and matches an HTML tag case-insensitively, but "<divx>" is
  // not "<div", so a.js keeps its extension type.
  EXPECT_EQ(asset_content_type("a.js", bytes("  \n<DIV class=x>")), "text/html");
  EXPECT_EQ(asset_content_type("a.js", bytes("<divx>")), "text/javascript");
  EXPECT_EQ(asset_content_type("a.txt", bytes("<!-- x -->")), "text/html");
  EXPECT_EQ(asset_content_type("a.svg", bytes("<!doctype html>")), "image/svg+xml");
  // The wOF2 signature types a font even under the unknown .bin extension.
  EXPECT_EQ(asset_content_type("font.bin", bytes("wOF2....")), "application/font-woff");
  const struct {
    const char* path;
    const char* type;
  } extensions[] = {{"a.css", "text/css"}, {"a.styl", "text/css"}, {"a.csv", "text/csv"},
                    {"a.ico", "image/vnd.microsoft.icon"}, {"a.mjs", "text/javascript"},
                    {"a.jsonld", "application/ld+json"}, {"a.mp4", "video/mp4"},
                    {"a.rtf", "application/rtf"}, {"a.txt", "text/plain"},
                    {"a.bin", "application/octet-stream"}, {"folder/noext", "application/octet-stream"},
                    {"a.webmanifest", "text/html"}, {"a.unknown", "text/html"}};
  for (const auto& e : extensions) {
    // "plain words" sniffs as nothing, so the extension alone decides: names without an extension
    // get octet-stream, unknown extensions text/html.
    EXPECT_EQ(asset_content_type(e.path, bytes("plain words")), e.type) << e.path;
  }
}

}  // namespace
}  // namespace ombrel::app
