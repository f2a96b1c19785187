/*
 * Turns a platform's icon bitmaps into the RGBA window icon. load_window_icon reads the source's
 * metrics through icon_extent, asks the source for bitmaps of that size and passes them to
 * convert_icon_bitmaps. That function checks the sizes, fills alpha from the mask when the colour
 * bitmap has none, and swaps blue and red. Every IconError or other exception ends in an absent
 * icon.
 */
#include "core/window_icon.hpp"

#include <algorithm>
#include <limits>

namespace ombrel {

std::uint32_t icon_extent(int metric) noexcept {
  // A metric of 0 or -1 gives 32; 48 stays 48.
  return metric > 0 ? static_cast<std::uint32_t>(metric) : 32u;
}

WindowIcon convert_icon_bitmaps(IconBitmaps bitmaps) {
  if (bitmaps.color.empty()) throw IconError("monochrome icons are not supported");
  // Multiplied in 64 bits so that 65536 × 65536 cannot wrap; the bound keeps the byte count below
  // the limit of size_t.
  const std::uint64_t pixels = std::uint64_t{bitmaps.width} * bitmaps.height;
  if (pixels == 0 || pixels > std::numeric_limits<std::size_t>::max() / 4)
    throw IconError("icon has no pixels");
  const std::size_t bytes = static_cast<std::size_t>(pixels) * 4;
  if (bitmaps.color.size() < bytes) throw IconError("icon bitmap has fewer rows than its height");

  std::vector<std::uint8_t> px = std::move(bitmaps.color);
  // Drops any bytes past width × height × 4, so the loops below see exactly the icon's pixels.
  px.resize(bytes);
  bool all_transparent = true;
  for (std::size_t i = 3; i < bytes && all_transparent; i += 4) all_transparent = px[i] == 0;
  if (all_transparent) {
    if (bitmaps.mask.size() < bytes) throw IconError("icon mask has fewer rows than its height");
    for (std::size_t i = 0; i < bytes; i += 4) px[i + 3] = bitmaps.mask[i] == 0 ? 255 : 0;
  }
  for (std::size_t i = 0; i < bytes; i += 4) std::swap(px[i], px[i + 2]);
  return {std::move(px), bitmaps.width, bitmaps.height};
}

std::optional<WindowIcon> load_window_icon(const WindowIconSource& source) noexcept {
  try {
    const std::uint32_t w = icon_extent(source.large_icon_width());
    const std::uint32_t h = icon_extent(source.large_icon_height());
    std::optional<IconBitmaps> bitmaps = source.load(w, h);
    if (!bitmaps) return std::nullopt;
    return convert_icon_bitmaps(std::move(*bitmaps));
  } catch (...) {
    return std::nullopt;  // no default window icon; start-up goes on
  }
}

}  // namespace ombrel
