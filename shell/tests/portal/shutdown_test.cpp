// After the runtime has shut down, `vl_fetch` still answers: with the
// cancellation text.
#include <gtest/gtest.h>

#include <future>

#include "portal/dispatch.hpp"
#include "portal/portal_base.hpp"
#include "portal/vl_fetch.hpp"
#include "runtime/task_runtime.hpp"

namespace ombrel::portal {
namespace {

TEST(PortalShutdown, CallsAfterShutdownAreAnsweredAsCancelled) {
  runtime::shutdown();
  std::promise<InvokeResponse> answer;
  InvokeMessage message{"vl_fetch", R"({"url":"https://x/","method":"GET"})", true,
                        [&](InvokeResponse response) { answer.set_value(std::move(response)); }};
  ASSERT_TRUE(dispatch_command(std::move(message)));
  const InvokeResponse response = answer.get_future().get();
  EXPECT_FALSE(response.ok);
  EXPECT_TRUE(response.body.starts_with("task ")) << response.body;
  EXPECT_TRUE(response.body.ends_with(" was cancelled")) << response.body;

  // A command already running when the runtime stops: its exchange job is
  // cancelled and answers so.
  std::promise<InvokeResponse> job_answer;
  vl_fetch(InvokeMessage{"vl_fetch", R"({"url":")" + std::string(kPortalPrefix) + R"(","method":"GET"})", true,
                         [&](InvokeResponse r) { job_answer.set_value(std::move(r)); }},
           default_exchange_options());
  const InvokeResponse cancelled = job_answer.get_future().get();
  EXPECT_FALSE(cancelled.ok);
  EXPECT_TRUE(cancelled.body.starts_with("task ") && cancelled.body.ends_with(" was cancelled")) << cancelled.body;
  EXPECT_NE(cancelled.body, response.body);  // every job has its own number
}

}  // namespace
}  // namespace ombrel::portal
