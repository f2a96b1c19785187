// This application's context, from the data that the build tool generated.
#include "core/app_context.hpp"
#include "core/compiled_context.hpp"

namespace ombrel {

AppContext build_app_context(AssetBundle assets, const WindowIconSource* icon_source) {
  return assemble_app_context(compiled_context(), assets, icon_source);
}

}  // namespace ombrel
