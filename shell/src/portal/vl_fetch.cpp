#include "portal/vl_fetch.hpp"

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
      [job] { job->respond(to_answer(run_fetch_exchange(job->request, job->options))); },
      [job](runtime::TaskId id) { job->respond({false, runtime::cancelled_text(id)}); });
}

}  // namespace ombrel::portal
