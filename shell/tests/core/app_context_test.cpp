// The context of this application, built as the shell builds it at start-up.
#include <regex>

#include <gtest/gtest.h>

#include "core/app_context.hpp"
#include "core/compiled_context.hpp"

namespace ombrel {
namespace {

// An icon source that reports a 0 by 0 large icon and fills every requested pixel of its bitmaps
// with the bytes 1e 1c 1c ff; color holds four bytes per pixel.
class OneColourIcon : public WindowIconSource {
 public:
  int large_icon_width() const override { return 0; }
  int large_icon_height() const override { return 0; }
  std::optional<IconBitmaps> load(std::uint32_t w, std::uint32_t h) const override {
    IconBitmaps b{w, h, {}, {}};
    // std::size_t{w} widens before the multiply, so w * h cannot wrap in 32 bits.
    for (std::size_t i = 0; i < std::size_t{w} * h; ++i) b.color.insert(b.color.end(), {0x1e, 0x1c, 0x1c, 0xff});
    return b;
  }
};

TEST(AppContext, CarriesIdentityAndPackageInformation) {
  const AppContext ctx = build_app_context(embedded_asset_bundle());
  EXPECT_EQ(ctx.config.product_name, "Ombrel Ruduziraz");
  EXPECT_EQ(ctx.config.version, "1.0.0");
  // Only the identifier's shape is pinned: a lower-case first part, a fixed middle part, and a
  // last part of lower-case letters, digits and hyphens.
  EXPECT_TRUE(std::regex_match(ctx.config.identifier, std::regex(R"([a-z]+\.karvellon\.[a-z][a-z0-9-]*)")))
      << ctx.config.identifier;
  EXPECT_EQ(ctx.package.name, "Ombrel Ruduziraz");
  EXPECT_EQ(ctx.package.version, (SemVer{1, 0, 0, "", ""}));
  EXPECT_EQ(ctx.package.version.to_string(), "1.0.0");
  EXPECT_EQ(ctx.package.authors, "KARVELLON");
  EXPECT_EQ(ctx.package.description, "Ombrel App \u2013 KARVELLON");
  EXPECT_EQ(ctx.package.package_name, "ombrel-app");
  EXPECT_FALSE(ctx.build_dir.empty());
}

TEST(AppContext, CarriesWindowAndSecuritySettings) {
  const AppContext ctx = build_app_context(embedded_asset_bundle());
  const AppConfig& c = ctx.config;
  // The main window is held apart from the list of further windows, which stays empty.
  EXPECT_TRUE(c.windows.empty());
  EXPECT_EQ(c.main_window.label, "main");
  EXPECT_EQ(c.main_window.url, "index.html");
  EXPECT_EQ(std::tie(c.main_window.width, c.main_window.height), std::make_tuple(1440u, 900u));
  EXPECT_EQ(std::tie(c.main_window.min_width, c.main_window.min_height), std::make_tuple(960u, 600u));
  EXPECT_TRUE(c.main_window.maximized);
  EXPECT_EQ(c.main_window.background, (Rgba{0x1c, 0x1c, 0x1e, 0xff}));
  EXPECT_EQ(c.frontend_dist, "../dist");
  EXPECT_FALSE(c.dev_url);
  EXPECT_FALSE(c.global_script);
  EXPECT_FALSE(c.security.csp);
  EXPECT_FALSE(c.security.dev_csp);
  EXPECT_FALSE(c.security.freeze_prototype);
  EXPECT_FALSE(c.security.asset_protocol);
  EXPECT_TRUE(c.security.headers.empty());
  EXPECT_FALSE(c.security.isolation);
  EXPECT_EQ(c.icon_files, (std::vector<std::string>{"icons/icon.ico", "icons/icon.png"}));
}

TEST(AppContext, OwnsTheBundleAndThePermissionSet) {
  const AppContext ctx = build_app_context(embedded_asset_bundle());
  EXPECT_EQ(ctx.assets.entries().size(), embedded_asset_bundle().entries().size());
  EXPECT_TRUE(ctx.assets.get("/index.html"));
  // The embedded grant admits plugin:app|version and refuses plugin:app|exit for the main window.
  EXPECT_TRUE(ctx.permissions.judge({"plugin:app|version", true, "", "main", "main"}).admitted);
  EXPECT_FALSE(ctx.permissions.judge({"plugin:app|exit", true, "", "main", "main"}).admitted);
}

TEST(AppContext, TakesTheDefaultWindowIconFromItsSource) {
  // Without an icon source there is no default icon.
  EXPECT_FALSE(build_app_context(embedded_asset_bundle()).default_window_icon);
  const OneColourIcon source;
  const AppContext ctx = build_app_context(embedded_asset_bundle(), &source);
  ASSERT_TRUE(ctx.default_window_icon);
  // The source reported 0 by 0, yet the icon comes out 32 by 32, the size the context asks the
  // source for.
  EXPECT_EQ(ctx.default_window_icon->width, 32u);
  EXPECT_EQ(ctx.default_window_icon->height, 32u);
  // The source wrote 1e 1c 1c ff, and the pixel reads 1c 1c 1e ff, so the context swaps the first
  // and third bytes of the pixel.
  EXPECT_EQ(std::vector<std::uint8_t>(ctx.default_window_icon->rgba.begin(), ctx.default_window_icon->rgba.begin() + 4),
            (std::vector<std::uint8_t>{0x1c, 0x1c, 0x1e, 0xff}));
}

TEST(AppContext, ABadVersionFailsTheBuildNamingTheFault) {
  // assemble_app_context takes the compiled data directly, so the test can damage the version and
  // see the SemVerError it throws.
  CompiledContext data = compiled_context();
  data.config.version = "1.0";
  try {
    assemble_app_context(data, embedded_asset_bundle(), nullptr);
    FAIL() << "built";
  } catch (const SemVerError& e) {
    EXPECT_STREQ(e.what(), "unexpected end of input while parsing minor version number");
  }
}

}  // namespace
}  // namespace ombrel
