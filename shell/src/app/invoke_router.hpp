#pragma once
// The native side of the invoke bridge: every call a page sends arrives here
// (on the main thread) with the page address that the web engine reported.
// In order: the invoke key (a wrong key drops the call), the permission set
// (every "plugin:" call and every remote call), then the command set of a
// "plugin:" name or the application's command handler for any other name.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_set.hpp"
#include "core/invoke_message.hpp"
#include "core/permissions.hpp"

namespace ombrel::app {

// Takes an application command over (true) or declines it (false).
using AppCommandHandler = std::function<bool(InvokeMessage&&)>;

struct InvokeCall {
  std::string command;  // the full command name
  std::string payload;
  bool payload_is_json = true;
  std::string key;           // the invoke key the page sent
  std::string page_url;      // the calling page's address, from the engine
  std::string window_label;  // of the calling web view's window
  std::string webview_label;
};

class InvokeRouter {
 public:
  // `app_origin` is the application origin ("ombrel://localhost"); a page is
  // local when its address lies on it.
  InvokeRouter(std::string key, std::string app_origin, const PermissionSet& permissions,
               std::vector<CommandSet> sets, AppCommandHandler app_handler);

  // Routes one call; `respond` is called exactly once, unless the key is
  // wrong: then the call is dropped, nothing runs and false is returned.
  bool route(InvokeCall call, InvokeResponder respond) const;

  bool is_local(std::string_view page_url) const;
  const std::string& key() const noexcept { return key_; }

 private:
  std::string key_;
  std::string app_origin_;
  const PermissionSet& permissions_;
  std::map<std::string, CommandSet, std::less<>> sets_;
  AppCommandHandler app_handler_;
};

}  // namespace ombrel::app
