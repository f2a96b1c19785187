/*
 * Builds an AppContext from compiled data by copying the configuration, parsing the version,
 * loading an icon only when a source is given and wrapping the grant table in a PermissionSet.
 */
#include "core/compiled_context.hpp"

namespace ombrel {

AppContext assemble_app_context(const CompiledContext& data, AssetBundle assets,
                                const WindowIconSource* icon_source) {
  // The version is parsed first, so a bad version throws before any icon is loaded.
  PackageInfo package{data.config.product_name, SemVer::parse(data.config.version), data.authors,
                      data.description, data.package_name};
  std::optional<WindowIcon> icon;
  if (icon_source != nullptr) icon = load_window_icon(*icon_source);
  return AppContext{data.config,     std::move(package), data.build_dir, std::move(icon),
                    PermissionSet(data.grant), assets};
}

}  // namespace ombrel
