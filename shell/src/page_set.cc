/*
 * Looks up files in a page set sorted by path using binary search, maps request paths to files
 * through a chain of fallbacks, and decompresses a file's Brotli stream into a buffer of its
 * recorded size.
 */
#include "page_set.h"

#include <brotli/decode.h>

#include <algorithm>

namespace tankora {

const page_file* page_set::find(std::string_view path) const {
  const auto it =
      std::lower_bound(files_.begin(), files_.end(), path,
                       [](const page_file& f, std::string_view p) { return f.path < p; });
  // lower_bound only gives the first path not less than the key, so an exact match still has to be
  // checked.
  if (it == files_.end() || it->path != path) return nullptr;
  return &*it;
}

const page_file* page_set::resolve(std::string_view request_path) const {
  while (!request_path.empty() && request_path.front() == '/') request_path.remove_prefix(1);
  while (!request_path.empty() && request_path.back() == '/') request_path.remove_suffix(1);
  if (request_path.empty()) return find("index.html");
  if (const auto* f = find(request_path)) return f;
  const std::string path(request_path);
  if (const auto* f = find(path + ".html")) return f;
  if (const auto* f = find(path + "/index.html")) return f;
  // With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole path is the last segment:
  // "dashboard/shifts" falls back to index.html, while "assets/x.js" gets nothing.
  const auto last = request_path.substr(request_path.rfind('/') + 1);
  if (last.find('.') == std::string_view::npos) return find("index.html");
  return nullptr;
}

std::optional<std::string> decompress(const page_file& file) {
  std::string out(file.size, '\0');
  std::size_t out_size = out.size();
  const auto status = BrotliDecoderDecompress(
      file.compressed.size(), reinterpret_cast<const std::uint8_t*>(file.compressed.data()),
      &out_size, reinterpret_cast<std::uint8_t*>(out.data()));
  // A stream that does not fit or ends short is treated as damaged.
  if (status != BROTLI_DECODER_RESULT_SUCCESS || out_size != file.size) return std::nullopt;
  return out;
}

}  // namespace tankora
