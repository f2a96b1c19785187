#pragma once
// The default window icon. A platform supplies the pixels of the application
// icon in the layout of a 32-bit icon bitmap (blue, green, red, alpha; rows
// from the top) and, where it has one, its mask; the portable part below turns
// them into the RGBA image of the context. Every failure leaves the icon
// absent; start-up goes on without it.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ombrel {

// 8-bit RGBA pixels in rows from the top.
struct WindowIcon {
  std::vector<std::uint8_t> rgba;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const WindowIcon&) const = default;
};

// What a source yields for one icon of a given size.
struct IconBitmaps {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // width × height × 4 bytes, B G R A; empty for a monochrome icon
  std::vector<std::uint8_t> color;
  // width × height × 4 bytes in the same layout (the first byte of each pixel
  // counts: 0 = opaque); may be empty when the colour bitmap has alpha
  std::vector<std::uint8_t> mask;
};

class WindowIconSource {
 public:
  virtual ~WindowIconSource() = default;
  // The system's large-icon width and height; a value not positive counts as 32.
  virtual int large_icon_width() const = 0;
  virtual int large_icon_height() const = 0;
  // The application icon at the given size; nothing when there is none.
  virtual std::optional<IconBitmaps> load(std::uint32_t width, std::uint32_t height) const = 0;
};

// The icon size from the system metrics (not positive → 32).
std::uint32_t icon_extent(int metric) noexcept;

// Converts the bitmaps: alpha from the mask only when every alpha byte of the
// colour bitmap is 0 (mask byte 0 → 255, else 0), then B G R A → R G B A.
// Throws IconError ("monochrome icons are not supported", or a size fault).
WindowIcon convert_icon_bitmaps(IconBitmaps bitmaps);

// Asks the source at the size of its metrics and converts; nothing on any failure.
std::optional<WindowIcon> load_window_icon(const WindowIconSource& source) noexcept;

struct IconError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace ombrel
