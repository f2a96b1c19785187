#pragma once
// Events between pages: a page listens with a callback id of its bridge,
// any page emits; each emit runs the listening callbacks in their pages.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "app/shell_host.hpp"

namespace ombrel::app {

class EventBus {
 public:
  explicit EventBus(ShellHost& host) : host_(host) {}

  // Returns the listener's id.
  std::uint64_t listen(std::string event, std::string webview_label, std::uint64_t handler);
  void unlisten(std::string_view event, std::uint64_t id);
  // Delivers to every listener of `event`, or only to those in the web view
  // labelled `target` when one is given.
  void emit(std::string_view event, const nlohmann::json& payload,
            std::optional<std::string_view> target = std::nullopt);

  // Event names hold only letters, digits, "-", "/", ":" and "_".
  static bool valid_name(std::string_view event) noexcept;

 private:
  struct Listener {
    std::string event;
    std::string webview_label;
    std::uint64_t handler;
  };
  ShellHost& host_;
  std::map<std::uint64_t, Listener> listeners_;
  std::uint64_t next_id_ = 1;
};

}  // namespace ombrel::app
