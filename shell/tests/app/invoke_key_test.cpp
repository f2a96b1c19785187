/*
 * Checks that an invoke key's text is its bytes in Z85, and that comparison refuses any other
 * text, even one differing in a single character or empty.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "app/invoke_key.hpp"
#include "app/z85.hpp"

namespace ombrel::app {
namespace {

TEST(InvokeKey, IsTwentyCharactersOfTheZ85Alphabet) {
  InvokeKeyBytes key{};
  // The cast wraps i * 37 + 11 modulo 256, so the key holds varied bytes rather than a run of one
  // value.
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 37 + 11);
  const std::string text = invoke_key_text(key);
  // Z85 turns each 4 bytes into 5 characters, so 20 characters mean the key holds 16 bytes.
  EXPECT_EQ(text.size(), 20u);
  const auto back = z85_decode(text);
  ASSERT_TRUE(back);
  EXPECT_TRUE(std::equal(back->begin(), back->end(), key.begin(), key.end()));
  EXPECT_TRUE(invoke_key_matches(text, text));
  EXPECT_FALSE(invoke_key_matches(text, text.substr(0, 19) + "x"));
  EXPECT_FALSE(invoke_key_matches(text, ""));
}

}  // namespace
}  // namespace ombrel::app
