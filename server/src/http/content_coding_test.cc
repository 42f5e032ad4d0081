/*
 * A table of Accept-Encoding values checks choose_coding's handling of q-values, ties, "*",
 * refusal by q=0, malformed q, case and whitespace. Both compressors are then round-tripped
 * through the libraries' own decoders, including empty and one-byte inputs. A size check on
 * repetitive HTML shows the output really is compressed.
 */
#include "http/content_coding.h"

#include <brotli/decode.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace tankora::http {
namespace {

TEST(ChooseCoding, FollowsAcceptEncoding) {
  struct row {
    std::string_view header;
    bool have_br, have_gzip;
    coding expected;
  };
  // Traced examples: in "*;q=0.5, br;q=0", br is 0 while gzip and identity both get 0.5 from "*",
  // and the tie goes to gzip. In "br;q=abc, gzip", the bad q drops br. In "br;q=2", br is dropped
  // and nothing else is named, so identity wins with its 0.0001 default.
  const row rows[] = {
      {"", true, true, coding::identity},
      {"gzip, deflate, br", true, true, coding::br},
      {"gzip, deflate, br", false, true, coding::gzip},
      {"gzip, deflate, br", false, false, coding::identity},
      {"gzip", true, true, coding::gzip},
      {"GZIP", true, true, coding::gzip},
      {"x-gzip", true, true, coding::gzip},
      {"br;q=0.5, gzip;q=0.8", true, true, coding::gzip},
      {"br;q=0.8, gzip;q=0.8", true, true, coding::br},
      {"br;q=0, gzip", true, true, coding::gzip},
      {"br; q=0", true, false, coding::identity},
      {"*", true, true, coding::br},
      {"*;q=0.5, br;q=0", true, true, coding::gzip},
      {"identity;q=1, br;q=0.5", true, true, coding::identity},
      {"identity;q=0, gzip;q=0.1", true, true, coding::gzip},
      {"deflate", true, true, coding::identity},
      {"br;q=abc, gzip", true, true, coding::gzip},
      {"br;q=2", true, true, coding::identity},
      {" br ; q=1.0 ,gzip", true, true, coding::br},
  };
  for (const auto& r : rows)
    EXPECT_EQ(choose_coding(r.header, r.have_br, r.have_gzip), r.expected)
        << "'" << r.header << "' br=" << r.have_br << " gzip=" << r.have_gzip;
}

// The output buffer is the expected size plus slack. "<failed>" never equals any of the inputs, so
// a decoding failure shows up as a mismatch.
std::string brotli_decompress(const std::string& packed, std::size_t size) {
  std::string out(size, '\0');
  std::size_t out_size = size;
  if (BrotliDecoderDecompress(packed.size(), reinterpret_cast<const std::uint8_t*>(packed.data()),
                              &out_size, reinterpret_cast<std::uint8_t*>(out.data())) !=
      BROTLI_DECODER_RESULT_SUCCESS)
    return "<failed>";
  out.resize(out_size);
  return out;
}

std::string gunzip(const std::string& packed, std::size_t size) {
  z_stream stream{};
  // 15 + 16 asks zlib to expect the gzip wrapper, matching gzip_compress.
  if (inflateInit2(&stream, 15 + 16) != Z_OK) return "<failed>";
  std::string out(size, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
  stream.avail_in = static_cast<uInt>(packed.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int status = inflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  // Output that does not fit the buffer stops short of Z_STREAM_END and is also reported as
  // "<failed>".
  return status == Z_STREAM_END ? out : "<failed>";
}

TEST(Compress, RoundTripsThroughTheStandardDecoders) {
  std::string text;
  for (int i = 0; i < 2000; ++i)
    text += "<div class=\"row\">Station " + std::to_string(i) + "</div>\n";
  // The empty and one-byte inputs test the smallest buffer bounds of both libraries.
  const std::string inputs[] = {text, "", "a"};
  for (const auto& input : inputs) {
    auto br = brotli_compress(input, 11);
    auto gz = gzip_compress(input);
    ASSERT_TRUE(br && gz) << input.size();
    EXPECT_EQ(brotli_decompress(*br, input.size() + 16), input) << input.size();
    EXPECT_EQ(gunzip(*gz, input.size() + 16), input) << input.size();
  }
  // Two thousand near-identical rows should shrink more than tenfold with brotli and more than
  // fivefold with gzip.
  EXPECT_LT(brotli_compress(text, 11)->size(), text.size() / 10);
  EXPECT_LT(gzip_compress(text)->size(), text.size() / 5);
}

}  // namespace
}  // namespace tankora::http
