/*
 * Checks that BodySink gathers a body, gunzipping it first when asked, keeps at most the given
 * number of decoded bytes, flags the cut and turns a broken gzip stream into an error text. Every
 * case splits the same bytes into different piece sizes, so the outcome must not depend on how the
 * bytes were split.
 */
#include "portal/body_sink.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

namespace ombrel::portal {
namespace {

// One deflate call with Z_FINISH is enough because the buffer starts at deflateBound; 16 +
// MAX_WBITS makes zlib write a gzip header and trailer, and the string is then trimmed to
// total_out.
std::string gzip(const std::string& bytes) {
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, bytes.size()) + 32, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Feeds `wire` in pieces of `piece` bytes, as a server might send it.
struct Fed {
  std::string body;
  bool cut;
  std::optional<std::string> error;
};
// Stops writing at the first write that returns false, but always calls finish before reading
// take, cut and error, as a caller reading a response would.
Fed feed(bool is_gzip, std::size_t limit, const std::string& wire, std::size_t piece) {
  BodySink sink(is_gzip, limit);
  for (std::size_t at = 0; at < wire.size(); at += piece) {
    if (!sink.write(std::string_view(wire).substr(at, piece))) break;
  }
  sink.finish();
  return {sink.take(), sink.cut(), sink.error()};
}

TEST(BodySink, PlainBodiesUpToTheLimitWhateverThePieces) {
  const std::string ten = "0123456789";
  for (std::size_t piece : {1, 3, 10, 64}) {
    // With piece 3 the eleven-byte input arrives as "012", "345", "678", "9X"; the last piece
    // crosses the limit of 10, so only "9" of it is kept and cut turns true.
    EXPECT_EQ(feed(false, 10, ten, piece).body, ten) << piece;
    EXPECT_FALSE(feed(false, 10, ten, piece).cut) << piece;
    const Fed longer = feed(false, 10, ten + "X", piece);
    EXPECT_EQ(longer.body, ten) << piece;
    EXPECT_TRUE(longer.cut) << piece;
    EXPECT_FALSE(longer.error.has_value());
  }
  EXPECT_EQ(feed(false, 10, "", 1).body, "");
}

TEST(BodySink, GzipIsDecodedAndTheLimitCountsDecodedBytes) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += static_cast<char>('a' + i % 26);
  const std::string wire = gzip(text);
  for (std::size_t piece : {std::size_t{1}, std::size_t{7}, wire.size()}) {
    const Fed whole = feed(true, text.size(), wire, piece);
    EXPECT_EQ(whole.body, text) << piece;
    EXPECT_FALSE(whole.cut || whole.error) << piece;
    const Fed cut = feed(true, 1000, wire, piece);
    EXPECT_EQ(cut.body, text.substr(0, 1000)) << piece;
    EXPECT_TRUE(cut.cut) << piece;
    EXPECT_FALSE(cut.error.has_value()) << piece;
  }
  // With limit 10, the one piece holding the whole stream already fills the limit, and the test
  // expects the following trailing bytes to bring no error.
  EXPECT_EQ(feed(true, 10, wire + "trailing", wire.size()).error, std::nullopt);
  EXPECT_EQ(feed(true, 10, "", 1).body, "");  // no body at all, as for HEAD
}

TEST(BodySink, BrokenGzipIsAReadError) {
  const std::string wire = gzip("hello, portal");
  const Fed corrupt = feed(true, 100, "not gzip at all", 4);
  ASSERT_TRUE(corrupt.error.has_value());
  EXPECT_TRUE(corrupt.error->starts_with("corrupt gzip stream: ")) << *corrupt.error;
  // Dropping the last 5 bytes cuts into the gzip trailer, which is 8 bytes of CRC and size, so the
  // fault only shows when finish finds the stream unended.
  EXPECT_EQ(feed(true, 100, wire.substr(0, wire.size() - 5), 3).error,
            std::optional<std::string>("corrupt gzip stream: unexpected end of file"));
}

}  // namespace
}  // namespace ombrel::portal
