// The event set: listen, unlisten, emit and emit_to between pages.
#include "app/builtin_sets.hpp"
#include "app/command_args.hpp"

namespace ombrel::app {
using nlohmann::json;

// Builds the "event" set. Every command captures `events` by reference, so the bus must outlive
// the returned set.
CommandSet make_event_set(EventBus& events) {
  CommandSet set{"event", {}};
  // An invalid name throws ArgError instead of returning an error answer. Each command therefore
  // stops at its first step when the name is bad, before any other argument is read.
  auto event_name = [](const CommandCall& call) {
    std::string event = arg_string(call, "event");
    if (!EventBus::valid_name(event)) {
      throw ArgError("invalid args `event` for command `" + std::string(call.command) +
                     "`: Event name must include only alphanumeric characters, `-`, `/`, `:` and `_`.");
    }
    return event;
  };
  // Accepts either a plain label ("main") or an object with a string label ({"label":"main"});
  // both give "main". A missing target, a number or an object without a string "label" gives
  // nullopt, which emit_to treats as "every listener".
  auto target_label = [](const CommandCall& call) -> std::optional<std::string> {
    const json& target = arg_value(call, "target");
    if (target.is_string()) return target.get<std::string>();
    if (target.is_object() && target.contains("label") && target["label"].is_string()) {
      return target["label"].get<std::string>();
    }
    return std::nullopt;  // any target
  };
  add_command(set, "listen", [&events, event_name](const CommandCall& call) {
    std::string event = event_name(call);
    const json& handler = arg_value(call, "handler");
    // Both signed and unsigned integers pass; floats, strings and null are refused with an error
    // answer rather than a throw. The listener is registered under the calling web view's label,
    // and the bus's result is sent back as the answer.
    if (!handler.is_number_unsigned() && !handler.is_number_integer()) {
      return error_text("invalid args `handler` for command `listen`: invalid type: " +
                        describe_json(handler) + ", expected a callback id");
    }
    return ok_json(events.listen(std::move(event), std::string(call.webview_label),
                                 handler.get<std::uint64_t>()));
  });
  add_command(set, "unlisten", [&events, event_name](const CommandCall& call) {
    const std::string event = event_name(call);
    const json& id = arg_value(call, "eventId");
    // Any JSON number passes this check; get<std::uint64_t> then converts it.
    if (!id.is_number()) {
      return error_text("invalid args `eventId` for command `unlisten`: invalid type: " +
                        describe_json(id) + ", expected an event id");
    }
    events.unlisten(event, id.get<std::uint64_t>());
    return ok_json(nullptr);
  });
  add_command(set, "emit", [&events, event_name](const CommandCall& call) {
    const std::string event = event_name(call);
    // The payload is JSON null when the args are not an object or have no "payload", so listeners
    // still receive the event.
    const json payload = call.args.is_object() && call.args.contains("payload") ? call.args["payload"] : json();
    events.emit(event, payload);
    return ok_json(nullptr);
  });
  add_command(set, "emit_to", [&events, event_name, target_label](const CommandCall& call) {
    const std::string event = event_name(call);
    const auto target = target_label(call);
    const json payload = call.args.is_object() && call.args.contains("payload") ? call.args["payload"] : json();
    // With no usable target this falls back to the same broadcast that "emit" does.
    if (target) {
      events.emit(event, payload, *target);
    } else {
      events.emit(event, payload);
    }
    return ok_json(nullptr);
  });
  return set;
}

}  // namespace ombrel::app
