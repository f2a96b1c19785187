// After the runtime has shut down, `vl_fetch` still answers: with the
// cancellation text.
#include <gtest/gtest.h>

#include <future>

#include "portal/dispatch.hpp"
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
}

}  // namespace
}  // namespace ombrel::portal
