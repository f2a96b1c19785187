#pragma once
// The application context: everything about the application that is fixed
// when it is built. `build_app_context` makes it once at start-up (on the
// context thread); nothing is read from disk, the data is compiled in from
// shell/config/ and shell/dist/ by the build tool.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/asset_bundle.hpp"
#include "core/permissions.hpp"
#include "core/semver.hpp"
#include "core/window_icon.hpp"

namespace ombrel {

struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};

// A window and its web view as the set-up step creates them.
struct WindowConfig {
  std::string label;          // "main" (the permission set grants to it)
  std::string url;            // start page, "index.html"
  std::uint32_t width = 0;    // restored inner size, logical pixels
  std::uint32_t height = 0;
  std::uint32_t min_width = 0;
  std::uint32_t min_height = 0;
  bool maximized = false;
  Rgba background;            // window and web view
};

struct SecurityConfig {
  std::optional<std::string> csp;      // none
  std::optional<std::string> dev_csp;  // none
  bool freeze_prototype = false;
  bool asset_protocol = false;         // local-file asset scheme (scope empty)
  std::map<std::string, std::string> headers;  // extra response headers: none
  bool isolation = false;              // no isolating frame for the bridge
};

struct AppConfig {
  std::string product_name;   // "Ombrel Ruduziraz"
  std::string version;        // "1.0.0"
  std::string identifier;     // reverse-domain: the web view's data folder name
  std::vector<WindowConfig> windows;  // opened by the framework itself: none
  WindowConfig main_window;   // the window the set-up step creates
  std::string frontend_dist;  // "../dist" (build time only)
  std::optional<std::string> dev_url;  // none
  bool global_script = false;
  SecurityConfig security;
  std::vector<std::string> icon_files;  // packaging, build time only
};

struct PackageInfo {
  std::string name;          // the product name: the main window's title
  SemVer version;
  std::string authors;
  std::string description;
  std::string package_name;  // build package name
};

struct AppContext {
  AppConfig config;
  PackageInfo package;
  std::string build_dir;                 // configuration folder at build time; nothing reads it
  std::optional<WindowIcon> default_window_icon;
  PermissionSet permissions;
  AssetBundle assets;
};

// Builds the context of this application from the compiled configuration.
// The icon source may be null (no default window icon). Throws SemVerError
// for a version that does not parse (cannot happen with the shipped
// configuration). Defined by the generated target `ombrel_app_data`.
AppContext build_app_context(AssetBundle assets, const WindowIconSource* icon_source = nullptr);

}  // namespace ombrel
