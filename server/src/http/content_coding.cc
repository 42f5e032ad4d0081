/*
 * Parses an Accept-Encoding value into q-values for br, gzip, identity and "*". choose_coding
 * weighs them against the forms a page has and picks one coding to send. brotli_compress and
 * gzip_compress make each compressed body in a single library call. Parsing is lenient: an element
 * with a malformed q is skipped as if never named, unknown codings are ignored, and a later
 * element with the same name overrides an earlier one.
 */
#include "http/content_coding.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tankora::http {
namespace {

// Only spaces and tabs are trimmed, the whitespace HTTP allows around list elements and
// parameters.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// q-values of the codings we may send; -1 where the header does not name it.
struct weights {
  double br = -1;
  double gzip = -1;
  double identity = -1;
  double any = -1;
};

// "q=0.8" among the parameters; 1 when absent, nullopt when malformed.
std::optional<double> read_q(std::string_view params) {
  double q = 1;
  while (!params.empty()) {
    auto semi = params.find(';');
    std::string_view param = trim(params.substr(0, semi));
    params = semi == std::string_view::npos ? std::string_view{} : params.substr(semi + 1);
    // Parameters other than q are skipped, as is a bare "q" without "=". If q appears twice, the
    // last one counts.
    if (param.size() < 2 || (param[0] != 'q' && param[0] != 'Q') || param[1] != '=') continue;
    std::string_view number = param.substr(2);
    auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), q);
    // Trailing characters, a value below 0 or a value above 1 rejects the whole element; with
    // "br;q=2", br counts as not named.
    if (ec != std::errc{} || end != number.data() + number.size() || q < 0 || q > 1)
      return std::nullopt;
  }
  return q;
}

weights read_weights(std::string_view header) {
  weights w;
  while (!header.empty()) {
    auto comma = header.find(',');
    std::string_view element = header.substr(0, comma);
    header = comma == std::string_view::npos ? std::string_view{} : header.substr(comma + 1);
    auto semi = element.find(';');
    std::string name = lower(trim(element.substr(0, semi)));
    auto q = read_q(semi == std::string_view::npos ? std::string_view{} : element.substr(semi + 1));
    // An empty name (from ",," or a trailing comma) or a bad q drops the element.
    if (name.empty() || !q) continue;
    if (name == "br")
      w.br = *q;
    else if (name == "gzip" || name == "x-gzip")
      w.gzip = *q;
    else if (name == "identity")
      w.identity = *q;
    else if (name == "*")
      w.any = *q;
  }
  return w;
}

}  // namespace

std::string_view coding_name(coding c) {
  switch (c) {
    case coding::br:
      return "br";
    case coding::gzip:
      return "gzip";
    case coding::identity:
      return "identity";
  }
  return "identity";
}

coding choose_coding(std::string_view accept_encoding, bool have_br, bool have_gzip) {
  weights w = read_weights(accept_encoding);
  // A coding's weight is its own q if named, otherwise the "*" weight if given, otherwise 0.
  auto weight_of = [&](double named) { return named >= 0 ? named : (w.any >= 0 ? w.any : 0); };
  double br = have_br ? weight_of(w.br) : 0;
  double gzip = have_gzip ? weight_of(w.gzip) : 0;
  // identity stays acceptable unless refused by name or by "*;q=0", but when
  // the header does not weigh it, any coding the client named is preferred.
  double identity = w.identity >= 0 ? w.identity : (w.any >= 0 ? w.any : 0.0001);
  // Ties go to br, then gzip. For "gzip, deflate, br" with both forms, br = gzip = 1 and identity
  // = 0.0001, so br wins; for "br;q=0.5, gzip;q=0.8", gzip wins.
  if (br > 0 && br >= gzip && br >= identity) return coding::br;
  if (gzip > 0 && gzip >= identity) return coding::gzip;
  if (identity > 0) return coding::identity;
  if (br > 0) return coding::br;
  if (gzip > 0) return coding::gzip;
  // When identity is refused and no compressed form is acceptable, the identity form is sent
  // anyway; "identity;q=0" with no forms gives identity.
  return coding::identity;
}

std::optional<std::string> brotli_compress(std::string_view data, int quality) {
  // If the bound comes back 0, a buffer of the input size plus 1024 is used instead.
  std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
  if (out.empty()) out.resize(data.size() + 1024);
  std::size_t size = out.size();
  // size carries the buffer's capacity in and the written length out; quality is clamped to the
  // library's range, and the text mode is a hint for the encoder.
  if (!BrotliEncoderCompress(std::clamp(quality, BROTLI_MIN_QUALITY, BROTLI_MAX_QUALITY),
                             BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, data.size(),
                             reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data())))
    return std::nullopt;
  out.resize(size);
  return out;
}

std::optional<std::string> gzip_compress(std::string_view data) {
  z_stream stream{};
  // windowBits 15 + 16 asks zlib for the gzip wrapper rather than raw zlib.
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY) != Z_OK)
    return std::nullopt;
  // deflateBound is the worst-case output size, so one deflate call with Z_FINISH should finish
  // the stream; any other status is treated as failure.
  std::string out(deflateBound(&stream, data.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  int status = deflate(&stream, Z_FINISH);
  // total_out is read before deflateEnd releases the stream.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

}  // namespace tankora::http
