#pragma once
// Glob patterns for window/web-view labels and URLs: the whole text must
// match, case-sensitively; "*" matches any run of characters ("/" included);
// "/" and "\" count as the same character.

#include <string>
#include <string_view>
#include <vector>

namespace ombrel {

class GlobPattern {
 public:
  GlobPattern() = default;
  explicit GlobPattern(std::string_view pattern);

  bool matches(std::string_view text) const noexcept;
  const std::string& text() const noexcept { return text_; }

 private:
  std::string text_;
  // the literal runs around the "*"s ("\\" folded to "/"): one more than
  // there are stars, so a literal pattern has exactly one
  std::vector<std::string> parts_{std::string()};
};

}  // namespace ombrel
