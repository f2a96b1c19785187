/*
 * Keeps response bytes up to a limit, first passing gzip data through zlib in 64 KiB output
 * chunks. write tells the reader when to stop, and finish checks that a gzip stream which began
 * also reached its end. Once the sink is cut or in error, every later write returns false.
 */
#include "portal/body_sink.hpp"

#include <zlib.h>

#include <algorithm>

namespace ombrel::portal {

struct BodySink::Inflater {
  Inflater() { ready = inflateInit2(&stream, 16 + MAX_WBITS) == Z_OK; }  // gzip wrapper only
  ~Inflater() {
    if (ready) inflateEnd(&stream);
  }
  z_stream stream{};
  bool ready = false;
  bool started = false;
  bool ended = false;
};

BodySink::BodySink(bool gzip, std::size_t limit)
    : limit_(limit), inflater_(gzip ? std::make_unique<Inflater>() : nullptr) {}
BodySink::~BodySink() = default;
BodySink::BodySink(BodySink&&) noexcept = default;
BodySink& BodySink::operator=(BodySink&&) noexcept = default;

bool BodySink::append(const char* data, std::size_t size) {
  // The body never grows past the limit, so this subtraction cannot wrap.
  const std::size_t room = limit_ - body_.size();
  // With a limit of 10, 8 bytes held and 5 arriving, room is 2: those 2 are kept, the sink is cut
  // and false is returned.
  if (size > room) {
    body_.append(data, room);
    cut_ = true;
    return false;
  }
  body_.append(data, size);
  return true;
}

bool BodySink::write(std::string_view bytes) {
  if (cut_ || error_) return false;
  if (!inflater_) return append(bytes.data(), bytes.size());

  Inflater& in = *inflater_;
  if (!in.ready) {
    error_ = "gzip decoder could not be started";
    return false;
  }
  if (in.ended || bytes.empty()) return true;  // bytes after the gzip stream are ignored
  in.started = true;
  in.stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  in.stream.avail_in = static_cast<uInt>(bytes.size());
  unsigned char out[64 * 1024];
  for (;;) {
    in.stream.next_out = out;
    in.stream.avail_out = sizeof out;
    const int rc = inflate(&in.stream, Z_NO_FLUSH);
    // Z_BUF_ERROR only means no progress was possible with the space or input given, not that the
    // data is broken.
    if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) {
      error_ = std::string("corrupt gzip stream: ") + (in.stream.msg != nullptr ? in.stream.msg : "invalid data");
      return false;
    }
    if (!append(reinterpret_cast<const char*>(out), sizeof out - in.stream.avail_out)) return false;
    if (rc == Z_STREAM_END) {
      in.ended = true;
      return true;
    }
    // Output space left over means the decoder wants more input.
    if (in.stream.avail_out != 0 || rc == Z_BUF_ERROR) return true;
  }
}

bool BodySink::finish() {
  // A sink that is cut, already in error, or never got gzip bytes is not flagged, so an empty gzip
  // body finishes without error.
  if (inflater_ && inflater_->started && !inflater_->ended && !cut_ && !error_) {
    error_ = "corrupt gzip stream: unexpected end of file";
  }
  return !error_;
}

}  // namespace ombrel::portal
