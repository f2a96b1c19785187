/*
 * Keeps page listeners keyed by increasing id. On emit, it runs each matching listener's bridge
 * callback in that listener's own web view through the host.
 */
#include "app/event_bus.hpp"

#include "app/bridge_script.hpp"

namespace ombrel::app {

bool EventBus::valid_name(std::string_view event) noexcept {
  if (event.empty()) return false;
  for (const char c : event) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '/' || c == ':' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::uint64_t EventBus::listen(std::string event, std::string webview_label,
                               std::uint64_t handler) {
  // Ids start at 1 and are never reused, and the same event, page and handler can be registered
  // more than once.
  const std::uint64_t id = next_id_++;
  listeners_.emplace(id, Listener{std::move(event), std::move(webview_label), handler});
  return id;
}

void EventBus::unlisten(std::string_view event, std::uint64_t id) {
  const auto it = listeners_.find(id);
  // An id registered for a different event is left in place.
  if (it != listeners_.end() && it->second.event == event) listeners_.erase(it);
}

void EventBus::emit(std::string_view event, const nlohmann::json& payload,
                    std::optional<std::string_view> target) {
  for (const auto& [id, listener] : listeners_) {
    if (listener.event != event) continue;
    if (target && listener.webview_label != *target) continue;
    // Each page receives {"event","id","payload"}, where the id is the listener's own, in
    // ascending id order.
    const nlohmann::json message{{"event", event}, {"id", id}, {"payload", payload}};
    host_.run_in_page(listener.webview_label, bridge_callback_script(listener.handler, message));
  }
}

}  // namespace ombrel::app
