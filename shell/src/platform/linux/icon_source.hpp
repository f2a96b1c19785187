#pragma once
// The application icon for the default window icon: the bundle's 180-pixel
// application icon (the same picture as the 512-pixel one, quicker to
// decode at start-up), scaled to the icon size that the window manager gets.

#include "core/asset_bundle.hpp"
#include "core/window_icon.hpp"

namespace ombrel::linux_shell {

class BundleIconSource final : public WindowIconSource {
 public:
  explicit BundleIconSource(AssetBundle bundle) : bundle_(bundle) {}
  // X11 has no system large-icon metric; window managers scale from 64 px well.
  int large_icon_width() const override { return 64; }
  int large_icon_height() const override { return 64; }
  std::optional<IconBitmaps> load(std::uint32_t width, std::uint32_t height) const override;

 private:
  AssetBundle bundle_;
};

}  // namespace ombrel::linux_shell
