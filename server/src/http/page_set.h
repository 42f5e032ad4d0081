#pragma once
// The client's built pages, read once at start and kept in memory with their
// precompressed forms, validators and headers. Serving never touches the disk,
// so no request can reach a file outside the folder.
#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>

#include "http/content_coding.h"

namespace tankora::http {

// Bytes of one form of a page; `owner` keeps them alive when they may be
// replaced while an answer is being written.
struct page_bytes {
  std::string_view bytes;
  std::shared_ptr<const std::string> owner;
};

class page {
 public:
  std::string content_type;
  std::string cache_control;
  std::string body;
  std::string gzip;       // empty when not kept (not text, or no smaller)
  std::string etag_base;  // digest of the body; see etag()
  std::string csp;        // HTML pages only
  bool compressible = false;

  bool html() const { return !csp.empty(); }
  bool has(coding c) const;
  page_bytes form(coding c) const;  // the identity form when `c` is not kept
  // The strong validator of one form, quoted ("\"abc-br\"").
  std::string etag(coding c) const;
  // Whether an If-None-Match value names any form of this page (or is "*").
  bool matches(std::string_view if_none_match) const;

  // The Brotli form may be replaced by a smaller one while pages are served.
  void set_br(std::shared_ptr<const std::string> packed) { br_.store(std::move(packed)); }

 private:
  std::atomic<std::shared_ptr<const std::string>> br_;
};

class page_set {
 public:
  // Reads every regular file below `dir`; a missing folder gives an empty set.
  // Files whose real location is outside `dir` (symbolic links) are skipped.
  // Throws std::runtime_error naming a file that exists but cannot be read.
  // Text files get a gzip and a Brotli form at `brotli_quality`.
  static std::shared_ptr<page_set> load(const std::filesystem::path& dir, int brotli_quality);

  // Recompresses the Brotli forms at `brotli_quality`, page by page, while the
  // set is in use; returns early when `stop` is requested. Safe against
  // concurrent resolve() and form() calls.
  void refine(int brotli_quality, const std::stop_token& stop);

  enum class outcome {
    file,       // the path names a file (or a folder's index.html)
    app_shell,  // a client route: index.html answers it
    missing,    // a file name that is not there, or a path outside the folder
    not_built,  // would be index.html, but the folder has none
  };
  struct lookup {
    const page* found = nullptr;  // set for file and app_shell
    outcome kind = outcome::missing;
  };
  lookup resolve(std::string_view url_path) const;

  std::size_t size() const { return pages_.size(); }

 private:
  std::unordered_map<std::string, page> pages_;  // keyed by path below the folder, "a/b.js"
};

}  // namespace tankora::http
