#pragma once
// The embedded page set: every file of the built client pages, compressed
// with Brotli when the program was built, keyed by its path ("index.html",
// "assets/app.js"). The generated code (tools/embed_pages.cc) defines
// embedded_pages(); each program links exactly one such set.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tankora {

struct page_file {
  std::string_view path;                            // relative, '/'-separated, no leading '/'
  std::string_view mime_type;                       // bare type, e.g. "text/html"
  std::string_view compressed;                      // Brotli stream
  std::size_t size;                                 // bytes once decompressed
  std::span<const std::string_view> script_hashes;  // HTML pages only
  std::span<const std::string_view> style_hashes;   // HTML pages only
};

class page_set {
 public:
  // files must be sorted by path.
  explicit page_set(std::span<const page_file> files) : files_(files) {}

  const page_file* find(std::string_view path) const;
  std::span<const page_file> files() const { return files_; }

  // Maps a request path ("/", "/dashboard/shifts", "/assets/a.js") to a
  // file: the exact file, then "<path>.html", then "<path>/index.html"; a path
  // whose last segment has no extension falls back to "index.html" so the
  // client's own router can answer it. Nothing for an unknown asset.
  const page_file* resolve(std::string_view request_path) const;

 private:
  std::span<const page_file> files_;
};

// The file's bytes, or nothing when the stored stream is damaged.
std::optional<std::string> decompress(const page_file& file);

const page_set& embedded_pages();

}  // namespace tankora
