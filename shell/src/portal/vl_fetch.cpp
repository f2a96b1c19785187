#include "portal/vl_fetch.hpp"

#include <exception>
#include <memory>
#include <variant>

#include "portal/fetch_args.hpp"
#include "portal/fetch_exchange.hpp"
#include "portal/fetch_response_json.hpp"
#include "runtime/task_runtime.hpp"

namespace ombrel::portal {
namespace {

InvokeResponse to_answer(const FetchOutcome& outcome) {
  if (const auto* response = std::get_if<FetchResponse>(&outcome)) {
    return {true, fetch_response_json(*response)};
  }
  return {false, std::get<std::string>(outcome)};
}

// The exchange and its answer; a fault on the way (out of memory, say) still
// answers, in the exchange's own layout, instead of leaving the thread.
InvokeResponse exchange_answer(const FetchRequest& request, const ExchangeOptions& options) {
  try {
    return to_answer(run_fetch_exchange(request, options));
  } catch (const std::exception& e) {
    return {false, request.url + ": Network Error: " + e.what()};
  } catch (...) {
    return {false, request.url + ": Network Error: unknown failure"};
  }
}

}  // namespace

void vl_fetch(InvokeMessage message, const ExchangeOptions& options) {
  auto read = read_fetch_request(message.payload, message.payload_is_json);
  if (auto* error = std::get_if<std::string>(&read)) {
    message.respond({false, std::move(*error)});
    return;
  }
  auto request = std::get<FetchRequest>(std::move(read));
  if (!is_portal_url(request.url)) {
    message.respond({false, "nicht erlaubt"});
    return;
  }

  // The job or, when the runtime shuts down first, the cancellation answers.
  struct Job {
    FetchRequest request;
    ExchangeOptions options;
    InvokeResponder respond;
  };
  auto job = std::make_shared<Job>(Job{std::move(request), options, std::move(message.respond)});
  runtime::spawn_blocking(
      [job] { job->respond(exchange_answer(job->request, job->options)); },
      [job](runtime::TaskId id) { job->respond({false, runtime::cancelled_text(id)}); });
}

}  // namespace ombrel::portal
