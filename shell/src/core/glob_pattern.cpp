/*
 * Matches text against a pattern that was split at its stars into literal runs. The first run must
 * start the text and the last run must end it. The runs in between are searched left to right, and
 * backslashes in both the pattern and the text are folded to slashes.
 */
#include "core/glob_pattern.hpp"

namespace ombrel {
namespace {

// "/" and "\" count as the same character.
char fold(char c) noexcept { return c == '\\' ? '/' : c; }

bool equal_at(std::string_view text, std::size_t at, std::string_view literal) noexcept {
  if (at > text.size() || literal.size() > text.size() - at) return false;
  for (std::size_t i = 0; i < literal.size(); ++i)
    if (fold(text[at + i]) != literal[i]) return false;
  return true;
}

}  // namespace

GlobPattern::GlobPattern(std::string_view pattern) : text_(pattern) {
  for (char c : pattern) {
    // Each star opens a new run, and parts_ starts with one empty run, so back() always exists;
    // "a*b" gives {"a", "b"} and "*" gives {"", ""}.
    if (c == '*') parts_.emplace_back();
    else parts_.back() += fold(c);
  }
}

bool GlobPattern::matches(std::string_view text) const noexcept {
  const std::string& head = parts_.front();
  if (parts_.size() == 1) return text.size() == head.size() && equal_at(text, 0, head);
  const std::string& tail = parts_.back();
  // Head and tail may not overlap, so "a*a" fails on "a" because 1 + 1 > 1.
  if (head.size() + tail.size() > text.size()) return false;
  const std::size_t limit = text.size() - tail.size();
  if (!equal_at(text, 0, head) || !equal_at(text, limit, tail)) return false;
  // The runs between the first and the last star: leftmost matches, in order.
  std::size_t at = head.size();
  for (std::size_t i = 1; i + 1 < parts_.size(); ++i) {
    const std::string& run = parts_[i];
    for (;;) {
      // A middle run has to fit between the current position and the tail's start at limit.
      if (run.size() > limit - at) return false;
      if (equal_at(text, at, run)) break;
      ++at;
    }
    at += run.size();
  }
  return true;
}

}  // namespace ombrel
