/*
 * Routes each page call in a fixed order: the key check, then the permission judgement from a
 * CallSite, then either a plugin command found by set and command name, or the application
 * handler. Plugin arguments are parsed from the payload with a nesting limit. An application call
 * gets a shared Reply, so only the first answer reaches the page, whether it comes from the
 * handler or from the "not found" fallback.
 */
#include "app/invoke_router.hpp"

#include <atomic>
#include <memory>

#include "app/invoke_key.hpp"
#include "core/json_nesting.hpp"

namespace ombrel::app {
namespace {

// The origin part of an address: "scheme://authority", without path.
std::string_view origin_of(std::string_view url) {
  const auto sep = url.find("://");
  if (sep == std::string_view::npos) return {};
  const auto end = url.find_first_of("/?#", sep + 3);
  return end == std::string_view::npos ? url : url.substr(0, end);
}

}  // namespace

InvokeRouter::InvokeRouter(std::string key, std::string app_origin,
                           const PermissionSet& permissions, std::vector<CommandSet> sets,
                           AppCommandHandler app_handler)
    : key_(std::move(key)),
      app_origin_(std::move(app_origin)),
      permissions_(permissions),
      app_handler_(std::move(app_handler)) {
  // Sets are keyed by their own name; for a duplicate name, emplace keeps the first set and drops
  // the later one.
  for (CommandSet& set : sets) {
    std::string name = set.name;
    sets_.emplace(std::move(name), std::move(set));
  }
  while (!app_origin_.empty() && app_origin_.back() == '/') app_origin_.pop_back();
}

bool InvokeRouter::is_local(std::string_view page_url) const {
  return !app_origin_.empty() && origin_of(page_url) == app_origin_;
}

bool InvokeRouter::route(InvokeCall call, InvokeResponder respond) const {
  // A wrong key returns false before `respond` is touched, so the page gets no answer at all.
  if (!invoke_key_matches(key_, call.key)) return false;

  const CallSite site{call.command, is_local(call.page_url), call.page_url, call.window_label,
                      call.webview_label};
  const Judgement judgement = permissions_.judge(site);
  if (!judgement.admitted) {
    respond({false, judgement.error});
    return true;
  }

  if (judgement.name.plugin) {
    const auto set = sets_.find(judgement.name.set);
    if (set == sets_.end()) {
      respond({false, plugin_not_found_message(judgement.name.set)});
      return true;
    }
    const auto command = set->second.commands.find(judgement.name.command);
    if (command == set->second.commands.end()) {
      respond({false, command_not_found_message(judgement.name.command)});
      return true;
    }
    nlohmann::json args;
    // An empty JSON payload becomes {}. A non-JSON payload, or JSON that fails to parse
    // (discarded), leaves args as null.
    if (call.payload_is_json && call.payload.empty()) {
      args = nlohmann::json::object();
    } else if (call.payload_is_json) {
      NestedJson read = parse_json_nested_at_most(call.payload);
      // Payloads nested past the limit are answered with an error instead of being handed to the
      // command.
      if (read.too_deep) {
        respond({false, too_deep_message(judgement.name.command)});
        return true;
      }
      if (!read.value.is_discarded()) args = std::move(read.value);
    }
    const CommandCall command_call{judgement.name.set, judgement.name.command, args,
                                   call.payload_is_json, judgement, call.window_label,
                                   call.webview_label};
    respond(command->second(command_call));
    return true;
  }

  // An application command: the handler may decline it, releasing the
  // message; the reply channel stays ours for the "not found" answer.
  struct Reply {
    InvokeResponder respond;
    std::atomic<bool> done{false};
    void operator()(InvokeResponse response) {
      // exchange makes the first answer win, and any later one is dropped. This holds even when
      // the handler answers and then declines, or answers from another thread.
      if (!done.exchange(true)) respond(std::move(response));
    }
  };
  // Shared ownership lets the message's callback keep the reply alive after route returns, for a
  // handler that answers later.
  auto reply = std::make_shared<Reply>();
  reply->respond = std::move(respond);
  InvokeMessage message{call.command, std::move(call.payload), call.payload_is_json,
                        [reply](InvokeResponse response) { (*reply)(std::move(response)); }};
  // A missing handler counts as declining, which leads to the "not found" answer.
  const bool taken = app_handler_ && app_handler_(std::move(message));
  if (!taken) (*reply)({false, command_not_found_message(call.command)});
  return true;
}

}  // namespace ombrel::app
