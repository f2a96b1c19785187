/*
 * Routes "vl_fetch" to a detached runtime task that carries its own copy of the exchange options.
 * If the task is cancelled, the message is answered with the runtime's cancellation text.
 */
#include "portal/dispatch.hpp"

#include <memory>

#include "portal/vl_fetch.hpp"
#include "runtime/task_runtime.hpp"

namespace ombrel {

bool dispatch_command(InvokeMessage&& message) {
  static const portal::ExchangeOptions options = portal::default_exchange_options();
  return portal::dispatch_command_using(std::move(message), options);
}

}  // namespace ombrel

namespace ombrel::portal {

bool dispatch_command_using(InvokeMessage&& message, const ExchangeOptions& options) {
  if (message.command != "vl_fetch") return false;
  // Shared, so both the task and its cancel callback reach the one message.
  auto taken = std::make_shared<InvokeMessage>(std::move(message));
  runtime::spawn([taken, options] { vl_fetch(std::move(*taken), options); },
                 [taken](runtime::TaskId id) { taken->respond({false, runtime::cancelled_text(id)}); });
  return true;
}

}  // namespace ombrel::portal
