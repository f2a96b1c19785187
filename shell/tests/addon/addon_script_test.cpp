/*
 * Checks that the embedded desktop add-on script equals, byte for byte, the rendered file named by
 * the build, and that its portal placeholders were filled in.
 */
#include "addon/desktop_addon.hpp"

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DesktopAddonScript, IsTheRenderedTextByteForByte) {
  const std::string rendered = read_file(OMBREL_ADDON_RENDERED_JS);
  ASSERT_FALSE(rendered.empty());
  EXPECT_EQ(ombrel::desktop_addon_script(), rendered);
}

TEST(DesktopAddonScript, CarriesThePortalSettings) {
  const auto config = nlohmann::json::parse(read_file(OMBREL_PORTAL_JSON));
  const std::string script(ombrel::desktop_addon_script());
  for (const char* key : {"portalBase", "website"}) {
    // dump() gives the JSON-quoted value, so it must appear as a string literal, and no unreplaced
    // '@key@' mark may remain.
    const std::string quoted = nlohmann::json(config.at(key).get<std::string>()).dump();
    EXPECT_NE(script.find(quoted), std::string::npos) << key;
    EXPECT_EQ(script.find(std::string("'@") + key + "@'"), std::string::npos) << key;
  }
}

}  // namespace
