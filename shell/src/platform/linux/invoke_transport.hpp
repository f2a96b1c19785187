#pragma once
// The transport of the invoke bridge: the page's bridge POSTs each call to
// "ipc://localhost/<command>". The calling page's address is the engine's
// own "Origin" header of that request (a page cannot set it), never data
// that the page sends; the answer goes back on the main thread.

#include <webkit2/webkit2.h>

#include "app/invoke_router.hpp"

namespace ombrel::linux_shell {

class InvokeTransport {
 public:
  explicit InvokeTransport(const app::InvokeRouter& router) : router_(router) {}

  // Registers the "ipc" scheme (secure, CORS-enabled) on `context`; this
  // object must outlive it.
  void register_on(WebKitWebContext* context);
  // The web view labelled "main": the main window's, until its close begins
  // (calls from any other view carry no label).
  void set_main_view(WebKitWebView* view) { main_view_ = view; }

 private:
  static void on_request(WebKitURISchemeRequest* request, gpointer self);
  void handle(WebKitURISchemeRequest* request);

  const app::InvokeRouter& router_;
  WebKitWebView* main_view_ = nullptr;
};

}  // namespace ombrel::linux_shell
