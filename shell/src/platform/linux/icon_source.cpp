/*
 * Decodes the bundle's PNG with a GdkPixbufLoader scaled to the requested size, then copies it
 * into the blue-green-red-alpha layout that convert_icon_bitmaps expects; that conversion swaps it
 * back to RGBA. No mask is supplied, so a picture whose alpha is zero everywhere makes the
 * conversion throw, and the window icon is then absent.
 */
#include "platform/linux/icon_source.hpp"

#include <gdk-pixbuf/gdk-pixbuf.h>

namespace ombrel::linux_shell {

std::optional<IconBitmaps> BundleIconSource::load(std::uint32_t width, std::uint32_t height) const {
  const auto png = bundle_.get("/assets/appicons/ombrel-deadlines-180.png");
  if (!png) return std::nullopt;
  g_autoptr(GdkPixbufLoader) loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (!loader) return std::nullopt;
  gdk_pixbuf_loader_set_size(loader, static_cast<int>(width), static_cast<int>(height));
  const bool ok = gdk_pixbuf_loader_write(loader, png->data(), png->size(), nullptr) &&
                  gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* pixbuf = ok ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  std::optional<IconBitmaps> result;
  // Anything but a four-channel pixbuf with alpha at exactly the requested size yields nothing,
  // since the copy below assumes four bytes per pixel.
  if (pixbuf && gdk_pixbuf_get_has_alpha(pixbuf) && gdk_pixbuf_get_n_channels(pixbuf) == 4 &&
      gdk_pixbuf_get_width(pixbuf) == static_cast<int>(width) &&
      gdk_pixbuf_get_height(pixbuf) == static_cast<int>(height)) {
    IconBitmaps bitmaps;
    bitmaps.width = width;
    bitmaps.height = height;
    bitmaps.color.resize(std::size_t{width} * height * 4);
    // Rows may be padded past width × 4 bytes, so each row starts at y × stride.
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    for (std::uint32_t y = 0; y < height; ++y) {
      for (std::uint32_t x = 0; x < width; ++x) {
        const guchar* p = pixels + y * stride + x * 4;
        std::uint8_t* q = &bitmaps.color[(std::size_t{y} * width + x) * 4];
        q[0] = p[2];  // the icon bitmap layout: blue, green, red, alpha
        q[1] = p[1];
        q[2] = p[0];
        q[3] = p[3];
      }
    }
    result = std::move(bitmaps);
  }
  return result;
}

}  // namespace ombrel::linux_shell
