/*
 * Tests convert_icon_bitmaps, which turns a colour bitmap in B G R A order plus a mask into an
 * RGBA icon, refusing monochrome or short input with IconError. It also tests load_window_icon,
 * which asks a WindowIconSource for an icon at its large-icon metrics and converts what it gets. A
 * fake source records the size it was asked for and can report no icon or a monochrome one.
 */
#include <gtest/gtest.h>

#include "core/window_icon.hpp"

namespace ombrel {
namespace {

// Two pixels, B G R A.
IconBitmaps two_pixels(std::uint8_t alpha0, std::uint8_t alpha1, std::vector<std::uint8_t> mask) {
  // The fields are width 2, height 1, eight colour bytes, then the mask as given.
  return {2, 1, {10, 20, 30, alpha0, 40, 50, 60, alpha1}, std::move(mask)};
}

TEST(WindowIcon, ConvertsBgraToRgbaTakingAlphaFromTheMaskOnlyWhenAllAlphaIsZero) {
  struct Case {
    const char* name;
    IconBitmaps in;
    std::vector<std::uint8_t> want;
  };
  // Blue and red swap places, so 10,20,30,a becomes 30,20,10,a. When every alpha is zero, the mask
  // is read four bytes per pixel from its first byte: 0 gives alpha 255, and 255 gives 0.
  const Case cases[] = {
      {"alpha present: kept, mask ignored", two_pixels(128, 0, {0, 0, 0, 0, 0, 0, 0, 0}),
       {30, 20, 10, 128, 60, 50, 40, 0}},
      {"one non-zero alpha byte is enough", two_pixels(0, 1, {}), {30, 20, 10, 0, 60, 50, 40, 1}},
      {"all alpha zero: mask 0 is opaque, else transparent",
       two_pixels(0, 0, {0, 9, 9, 9, 255, 0, 0, 0}), {30, 20, 10, 255, 60, 50, 40, 0}},
  };
  for (const auto& c : cases) {
    const WindowIcon icon = convert_icon_bitmaps(c.in);
    EXPECT_EQ(icon.rgba, c.want) << c.name;
    EXPECT_EQ(icon.width, 2u);
    EXPECT_EQ(icon.height, 1u);
  }
}

TEST(WindowIcon, RefusesMonochromeAndShortBitmaps) {
  // An empty colour bitmap counts as monochrome even when a mask is present.
  EXPECT_THROW(convert_icon_bitmaps({2, 1, {}, {0, 0, 0, 0, 0, 0, 0, 0}}), IconError);
  try {
    convert_icon_bitmaps({2, 1, {}, {}});
  } catch (const IconError& e) {
    EXPECT_STREQ(e.what(), "monochrome icons are not supported");
  }
  // A 2 by 2 icon needs 16 colour bytes, but 8 are given. Likewise, two pixels need 8 mask bytes,
  // but the next case gives 4.
  EXPECT_THROW(convert_icon_bitmaps({2, 2, {1, 2, 3, 4, 5, 6, 7, 8}, {}}), IconError);  // one row short
  EXPECT_THROW(convert_icon_bitmaps(two_pixels(0, 0, {0, 0, 0, 0})), IconError);       // mask short
  EXPECT_THROW(convert_icon_bitmaps({0, 0, {1, 2, 3, 4}, {}}), IconError);
}

class FakeSource : public WindowIconSource {
 public:
  FakeSource(int w, int h, bool has_icon, bool monochrome) : w_(w), h_(h), has_(has_icon), mono_(monochrome) {}
  int large_icon_width() const override { return w_; }
  int large_icon_height() const override { return h_; }
  std::optional<IconBitmaps> load(std::uint32_t width, std::uint32_t height) const override {
    asked_w = width;
    asked_h = height;
    if (!has_) return std::nullopt;
    IconBitmaps b{width, height, {}, {}};
    // Leaving colour empty makes the bitmap monochrome, which load_window_icon turns into no icon.
    if (!mono_) b.color.assign(std::size_t{width} * height * 4, 255);
    return b;
  }
  // These are mutable so the const load override can record the size requested.
  mutable std::uint32_t asked_w = 0, asked_h = 0;

 private:
  int w_, h_;
  bool has_, mono_;
};

TEST(WindowIcon, LoadsAtTheLargeIconSizeAndLeavesFailuresAbsent) {
  struct Case {
    int w, h;
    bool has_icon, monochrome;
    std::uint32_t want_w, want_h;
    bool want_icon;
  };
  // A width of 0 and a height of -5 are each replaced by 32 on their own.
  const Case cases[] = {
      {48, 40, true, false, 48, 40, true},
      {0, -5, true, false, 32, 32, true},   // a metric not positive counts as 32
      {32, 32, false, false, 32, 32, false},  // no icon resource
      {32, 32, true, true, 32, 32, false},    // monochrome
  };
  for (const auto& c : cases) {
    FakeSource source(c.w, c.h, c.has_icon, c.monochrome);
    const auto icon = load_window_icon(source);
    EXPECT_EQ(source.asked_w, c.want_w);
    EXPECT_EQ(source.asked_h, c.want_h);
    ASSERT_EQ(icon.has_value(), c.want_icon);
    if (icon) {
      EXPECT_EQ(icon->width, c.want_w);
      EXPECT_EQ(icon->rgba.size(), std::size_t{c.want_w} * c.want_h * 4);
    }
  }
}

}  // namespace
}  // namespace ombrel
