// The window and web-view query sets: answered from the main window's
// state as the platform reports it (physical pixels).
#include <cmath>

#include "app/builtin_sets.hpp"
#include "app/command_args.hpp"

namespace ombrel::app {
namespace {

using nlohmann::json;

// These converters give the JSON shapes the query answers use: width/height, x/y and the monitor
// record with its work area.
json to_json(PhysicalSize s) { return {{"width", s.width}, {"height", s.height}}; }
json to_json(PhysicalPosition p) { return {{"x", p.x}, {"y", p.y}}; }
json to_json(const MonitorInfo& m) {
  return {{"name", m.name},
          {"position", to_json(m.position)},
          {"size", to_json(m.size)},
          {"workArea", {{"position", to_json(m.work_position)}, {"size", to_json(m.work_size)}}},
          {"scaleFactor", m.scale_factor}};
}

// The calling web view's window, or the one its "label" argument names:
// this application has the one window "main".
std::optional<InvokeResponse> check_label(const CommandCall& call, std::string_view kind) {
  // An absent label always passes. A given label must equal the caller's window label, otherwise
  // the answer is, for example, "window not found: other".
  const std::optional<std::string> label = arg_optional_string(call, "label");
  if (label && *label != call.window_label) {
    return error_text(std::string(kind) + " not found: " + *label);
  }
  return std::nullopt;
}

using StateQuery = json (*)(const WindowState&);

// Each registered query reads a fresh window_state on every call, after the label check. `kind` is
// kept as a string_view, so it must refer to text that lasts as long as the set.
void add_state_query(CommandSet& set, ShellHost& host, std::string name, StateQuery query,
                     std::string_view kind) {
  set.commands.emplace(std::move(name), [&host, query, kind](const CommandCall& call) {
    return with_args([&] {
      if (auto wrong = check_label(call, kind)) return *wrong;
      return ok_json(query(host.window_state()));
    });
  });
}

// Takes a pointer to a bool member and returns the first monitor with that flag set, or null when
// none has it.
json monitor_or_null(const std::vector<MonitorInfo>& monitors, bool MonitorInfo::*flag) {
  for (const MonitorInfo& m : monitors) {
    if (m.*flag) return to_json(m);
  }
  return nullptr;
}

}  // namespace

CommandSet make_window_set(ShellHost& host) {
  CommandSet set{"window", {}};
  // Each entry's lambda captures nothing, so it converts to the plain function pointer StateQuery.
  // The theme entry answers null for an empty theme.
  const struct {
    const char* name;
    StateQuery query;
  } queries[] = {
      {"title", [](const WindowState& s) { return json(s.title); }},
      {"inner_size", [](const WindowState& s) { return to_json(s.inner_size); }},
      {"outer_size", [](const WindowState& s) { return to_json(s.outer_size); }},
      {"inner_position", [](const WindowState& s) { return to_json(s.inner_position); }},
      {"outer_position", [](const WindowState& s) { return to_json(s.outer_position); }},
      {"scale_factor", [](const WindowState& s) { return json(s.scale_factor); }},
      {"is_maximized", [](const WindowState& s) { return json(s.maximized); }},
      {"is_minimized", [](const WindowState& s) { return json(s.minimized); }},
      {"is_fullscreen", [](const WindowState& s) { return json(s.fullscreen); }},
      {"is_focused", [](const WindowState& s) { return json(s.focused); }},
      {"is_visible", [](const WindowState& s) { return json(s.visible); }},
      {"is_decorated", [](const WindowState& s) { return json(s.decorated); }},
      {"is_resizable", [](const WindowState& s) { return json(s.resizable); }},
      {"is_maximizable", [](const WindowState& s) { return json(s.maximizable); }},
      {"is_minimizable", [](const WindowState& s) { return json(s.minimizable); }},
      {"is_closable", [](const WindowState& s) { return json(s.closable); }},
      {"is_always_on_top", [](const WindowState& s) { return json(s.always_on_top); }},
      {"is_enabled", [](const WindowState& s) { return json(s.enabled); }},
      {"theme", [](const WindowState& s) { return s.theme.empty() ? json(nullptr) : json(s.theme); }},
  };
  // All of these use "window" as the kind in their not-found message.
  for (const auto& q : queries) add_state_query(set, host, q.name, q.query, "window");

  // Lists only the calling web view's window, without asking the host.
  set.commands.emplace("get_all_windows", [](const CommandCall& call) {
    return ok_json(json::array({call.window_label}));
  });
  // The monitors come in the order the host returns them.
  set.commands.emplace("available_monitors", [&host](const CommandCall&) {
    json list = json::array();
    for (const MonitorInfo& m : host.monitors()) list.push_back(to_json(m));
    return ok_json(list);
  });
  set.commands.emplace("current_monitor", [&host](const CommandCall&) {
    return ok_json(monitor_or_null(host.monitors(), &MonitorInfo::current));
  });
  set.commands.emplace("primary_monitor", [&host](const CommandCall&) {
    return ok_json(monitor_or_null(host.monitors(), &MonitorInfo::primary));
  });
  set.commands.emplace("monitor_from_point", [&host](const CommandCall& call) {
    return with_args([&] {
      const json& x = arg_value(call, "x");
      const json& y = arg_value(call, "y");
      if (!x.is_number() || !y.is_number()) {
        return error_text("invalid args for command `monitor_from_point`: x and y must be numbers");
      }
      // The point is tested in doubles against each monitor's rectangle, with the left and top
      // edges inside and the right and bottom edges outside. Example: a monitor at 0,0 sized
      // 1920x1080 holds x=1919 but not x=1920. The first match wins, and no match gives null.
      const double px = x.get<double>(), py = y.get<double>();
      for (const MonitorInfo& m : host.monitors()) {
        if (px >= m.position.x && py >= m.position.y && px < m.position.x + m.size.width &&
            py < m.position.y + m.size.height) {
          return ok_json(to_json(m));
        }
      }
      return ok_json(nullptr);
    });
  });
  set.commands.emplace("cursor_position", [&host](const CommandCall&) {
    const auto pos = host.cursor_position();
    // An unknown cursor position is an error answer, not null.
    if (!pos) return error_text("the cursor position is not known");
    return ok_json(to_json(*pos));
  });
  set.commands.emplace("internal_toggle_maximize", [&host](const CommandCall& call) {
    return with_args([&] {
      if (auto wrong = check_label(call, "window")) return *wrong;
      const WindowState state = host.window_state();
      // Toggles only when the window is both resizable and maximizable. Otherwise nothing changes,
      // yet the call still succeeds.
      if (state.resizable && state.maximizable) host.toggle_maximize();
      return ok_json(nullptr);
    });
  });
  // These names exist in the set but always answer that they are unavailable.
  for (const char* mobile : {"activity_name", "scene_identifier"}) {
    set.commands.emplace(mobile, [](const CommandCall& call) {
      return error_text(unavailable_message(call.set, call.command, "it exists on mobile systems only"));
    });
  }
  return set;
}

// Answered from the same WindowState as the window set, with "webview" as the kind in not-found
// messages.
CommandSet make_webview_set(ShellHost& host) {
  CommandSet set{"webview", {}};
  add_state_query(set, host, "webview_size",
                  [](const WindowState& s) { return to_json(s.webview_size); }, "webview");
  add_state_query(set, host, "webview_position",
                  [](const WindowState& s) { return to_json(s.webview_position); }, "webview");
  // Reports one web view: the caller's, with its window label.
  set.commands.emplace("get_all_webviews", [](const CommandCall& call) {
    return ok_json(json::array(
        {json{{"label", call.webview_label}, {"windowLabel", call.window_label}}}));
  });
  // Always refused.
  set.commands.emplace("internal_toggle_devtools", [](const CommandCall& call) {
    return error_text(unavailable_message(call.set, call.command, "developer tools are turned off"));
  });
  return set;
}

}  // namespace ombrel::app
