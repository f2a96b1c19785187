/*
 * Answers each request on the application's scheme from the asset bundle. WebKit calls
 * on_asset_request with the bundle as user data, the look-up and decoding run as a task-runtime
 * task, and the finished response is posted back to the main thread for finish_scheme_request.
 */
#include "platform/linux/asset_scheme.hpp"

#include <string>

#include "app/asset_server.hpp"
#include "platform/linux/main_thread.hpp"
#include "platform/linux/scheme_response.hpp"
#include "runtime/task_runtime.hpp"

namespace ombrel::linux_shell {
namespace {

void on_asset_request(WebKitURISchemeRequest* request, gpointer data) {
  const auto* bundle = static_cast<const AssetBundle*>(data);
  // Holds the request so it outlives this callback until the worker's answer is finished on the
  // main thread.
  g_object_ref(request);
  std::string uri = webkit_uri_scheme_request_get_uri(request);
  runtime::spawn([request, bundle, uri = std::move(uri)] {
    app::AssetResponse served = app::serve_asset(
        [bundle](std::string_view key) { return bundle->get(key); }, uri, kAppOrigin);
    post_to_main_thread([request, served = std::move(served)]() mutable {
      finish_scheme_request(request, {static_cast<unsigned>(served.status), served.content_type,
                                      std::move(served.headers), std::move(served.body)});
    });
  });
}

}  // namespace

void register_asset_scheme(WebKitWebContext* context, const AssetBundle& bundle) {
  const std::string scheme(kAssetScheme);
  // No destroy notify is given, so the context never owns the bundle.
  webkit_web_context_register_uri_scheme(context, scheme.c_str(), on_asset_request,
                                         const_cast<AssetBundle*>(&bundle), nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
}

}  // namespace ombrel::linux_shell
