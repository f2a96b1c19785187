#pragma once
// The compositor redraws only what changed in a frame instead of the whole
// window. Where the web view renders in software (no GPU, virtual machines,
// remote desktops), a small animation such as the main button's sparks would
// otherwise recomposite the whole window in every frame: several cores busy,
// and still too slow for the display's frame rate. The picture is the same
// either way. A web view that no longer knows the feature keeps its default.
#include <webkit2/webkit2.h>

#include <string_view>

namespace ombrel::linux_shell {

inline void use_damage_for_compositing(WebKitSettings* settings) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    if (std::string_view(webkit_feature_get_identifier(feature)) ==
        "UseDamagingInformationForCompositing") {
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
    }
  }
  webkit_feature_list_unref(features);
}

}  // namespace ombrel::linux_shell
