#pragma once
// Collects a response body as it arrives: at most `limit` bytes are kept, the
// rest is cut without an error; a gzip body is decoded on the way, and the
// limit applies to the decoded bytes, so memory stays bounded whatever the
// server sends.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace ombrel::portal {

inline constexpr std::size_t kBodyLimit = 67'108'864;  // 64 MiB

class BodySink {
 public:
  explicit BodySink(bool gzip, std::size_t limit = kBodyLimit);
  ~BodySink();
  BodySink(BodySink&&) noexcept;
  BodySink& operator=(BodySink&&) noexcept;

  // The next bytes off the wire. False: read no further, because the limit
  // is reached (`cut()`) or the gzip data is broken (`error()`).
  bool write(std::string_view bytes);

  // After the last bytes: a gzip stream that began must also have ended.
  bool finish();

  bool cut() const { return cut_; }
  const std::optional<std::string>& error() const { return error_; }
  std::string take() { return std::move(body_); }

 private:
  struct Inflater;

  bool append(const char* data, std::size_t size);

  std::size_t limit_;
  std::string body_;
  std::unique_ptr<Inflater> inflater_;  // only for gzip
  bool cut_ = false;
  std::optional<std::string> error_;
};

}  // namespace ombrel::portal
