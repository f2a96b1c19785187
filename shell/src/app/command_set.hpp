#pragma once
// A built-in command set: the commands a page reaches as
// "plugin:<set>|<command>", each answering with JSON or an error text.

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/invoke_message.hpp"
#include "core/permissions.hpp"

namespace ombrel::app {

struct CommandCall {
  std::string_view set;
  std::string_view command;
  const nlohmann::json& args;  // null when the page sent raw bytes
  bool payload_is_json = true;
  const Judgement& judgement;
  std::string_view window_label;
  std::string_view webview_label;
};

using CommandHandler = std::function<InvokeResponse(const CommandCall&)>;

struct CommandSet {
  std::string name;
  std::map<std::string, CommandHandler, std::less<>> commands;
};

inline InvokeResponse ok_json(const nlohmann::json& value) { return {true, value.dump()}; }
inline InvokeResponse error_text(std::string text) { return {false, std::move(text)}; }

}  // namespace ombrel::app
