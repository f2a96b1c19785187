#pragma once
// The transport of the invoke bridge: the page's bridge POSTs each call to
// "ipc://localhost/<command>". The calling page's address is the engine's
// own "Origin" header of that request (a page cannot set it), never data
// that the page sends; the answer goes back on the main thread.

#include <webkit2/webkit2.h>

#include <set>

#include "app/invoke_router.hpp"

namespace ombrel::linux_shell {

class InvokeTransport {
 public:
  explicit InvokeTransport(const app::InvokeRouter& router) : router_(router) {}

  // Registers the "ipc" scheme (secure, CORS-enabled) on `context`; this
  // object must outlive it.
  void register_on(WebKitWebContext* context);
  // The web views labelled "main": each launch's main window has one
  // (calls from any other view carry no label).
  void add_main_view(WebKitWebView* view) { main_views_.insert(view); }
  void remove_main_view(WebKitWebView* view) { main_views_.erase(view); }
  // The web view whose call is being routed right now (null between calls).
  WebKitWebView* calling_view() const { return calling_view_; }

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request);

  const app::InvokeRouter& router_;
  std::set<WebKitWebView*> main_views_;
  WebKitWebView* calling_view_ = nullptr;
};

}  // namespace ombrel::linux_shell
