/*
 * Loads a built client folder into memory and answers which stored page a URL path names. load
 * walks the folder once, skips anything whose real location leaves it, and fill_page derives each
 * page's content type, cache policy, digest-based ETag, CSP for HTML and, for text kinds, gzip and
 * Brotli forms kept only when they save more than 32 bytes. refine later recompresses the Brotli
 * forms at another quality while the set is served, swapping them through the page's atomic
 * pointer, so answers already holding the old form keep valid bytes. resolve maps a path to a
 * file, a folder's index.html, the app shell or a miss.
 */
#include "http/page_set.h"

#include <sodium.h>

#include <array>
#include <cctype>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

#include "http/page_security.h"
#include "http/url.h"

namespace tankora::http {
namespace fs = std::filesystem;
namespace {

struct file_kind {
  std::string_view extension;
  std::string_view content_type;
  bool text;  // worth precompressing
};

// The text flag alone decides compression; formats such as PNG, JPEG, WOFF2 and PDF are marked
// false.
constexpr std::array<file_kind, 24> file_kinds{{
    {"html", "text/html; charset=utf-8", true},
    {"js", "text/javascript; charset=utf-8", true},
    {"mjs", "text/javascript; charset=utf-8", true},
    {"css", "text/css; charset=utf-8", true},
    {"json", "application/json", true},
    {"map", "application/json", true},
    {"webmanifest", "application/manifest+json", true},
    {"svg", "image/svg+xml", true},
    {"txt", "text/plain; charset=utf-8", true},
    {"xml", "application/xml", true},
    {"ico", "image/x-icon", true},
    {"png", "image/png", false},
    {"jpg", "image/jpeg", false},
    {"jpeg", "image/jpeg", false},
    {"gif", "image/gif", false},
    {"webp", "image/webp", false},
    {"avif", "image/avif", false},
    {"woff", "font/woff", false},
    {"woff2", "font/woff2", false},
    {"ttf", "font/ttf", true},
    {"otf", "font/otf", true},
    {"pdf", "application/pdf", false},
    {"wasm", "application/wasm", true},
    {"csv", "text/csv; charset=utf-8", true},
}};

// Takes the extension after the last dot of the last path segment, lowercased: "assets/App.JS"
// gives "js". No dot or an unknown extension gives nullptr, which fill_page serves as
// application/octet-stream, uncompressed.
const file_kind* kind_of(std::string_view key) {
  auto slash = key.rfind('/');
  std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  auto dot = name.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& kind : file_kinds)
    if (kind.extension == extension) return &kind;
  return nullptr;
}

// Any dot in the last segment counts, so "v1.2" has an extension here even though kind_of finds no
// kind for it.
bool has_extension(std::string_view key) {
  auto slash = key.rfind('/');
  std::string_view name = slash == std::string_view::npos ? key : key.substr(slash + 1);
  return name.find('.') != std::string_view::npos;
}

std::string digest_tag(std::string_view body) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(body.data()), body.size());
  // 16 bytes are plenty to tell versions of one file apart.
  constexpr std::size_t kept = 16;
  // URL-safe base64 without padding, so the tag holds no quote or slash; 16 bytes encode to 22
  // characters.
  char encoded[sodium_base64_ENCODED_LEN(kept, sodium_base64_VARIANT_URLSAFE_NO_PADDING)];
  sodium_bin2base64(encoded, sizeof encoded, digest, kept,
                    sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  return encoded;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // The open check catches a missing or unreadable file and bad() after reading catches a failure
  // midway; either throws out of load.
  if (!in) throw std::runtime_error("cannot read page file " + path.string());
  std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw std::runtime_error("cannot read page file " + path.string());
  return content;
}

std::string cache_control_for(std::string_view key, bool html) {
  // Vite names everything under assets/ by its content hash.
  if (key.starts_with("assets/")) return "public, max-age=31536000, immutable";
  // HTML is revalidated on every use, which its ETag turns into a 304 when unchanged; other files
  // outside assets/ may be reused for an hour (3600 s).
  if (html) return "no-cache";
  return "public, max-age=3600";
}

// A compressed form is kept only when it saves something worth a header.
std::shared_ptr<const std::string> worth_keeping(std::optional<std::string> packed,
                                                 std::size_t original) {
  // The saving must exceed 32 bytes: for a 100-byte body only a packed form of 67 bytes or less is
  // kept. A failed compression (nullopt) also gives nullptr.
  if (!packed || packed->size() + 32 >= original) return nullptr;
  return std::make_shared<const std::string>(std::move(*packed));
}

void fill_page(page& p, std::string_view key, std::string body, int brotli_quality) {
  const file_kind* kind = kind_of(key);
  p.content_type = kind ? kind->content_type : "application/octet-stream";
  bool html = kind && kind->extension == "html";
  p.cache_control = cache_control_for(key, html);
  p.etag_base = digest_tag(body);
  // Only .html pages get a CSP, built from their own inline scripts; the policy is never empty, so
  // page::html() reports true for exactly these pages.
  if (html) p.csp = content_security_policy(inline_script_hashes(body));
  // Empty bodies are never compressed.
  p.compressible = kind && kind->text && !body.empty();
  if (p.compressible) {
    p.set_br(worth_keeping(brotli_compress(body, brotli_quality), body.size()));
    // gzip is stored by value in the page and never replaced later; only Brotli goes through the
    // atomic pointer.
    if (auto gz = worth_keeping(gzip_compress(body), body.size())) p.gzip = *gz;
  }
  p.body = std::move(body);
}

}  // namespace

bool page::has(coding c) const {
  switch (c) {
    case coding::br:
      return br_.load() != nullptr;
    case coding::gzip:
      return !gzip.empty();
    case coding::identity:
      break;
  }
  return true;
}

page_bytes page::form(coding c) const {
  // The Brotli form comes back with its shared owner, so a refine swapping it meanwhile cannot
  // free bytes an answer is writing; gzip and the body live as long as the page and need no owner.
  if (c == coding::br)
    if (auto packed = br_.load()) return {*packed, packed};
  if (c == coding::gzip && !gzip.empty()) return {gzip, nullptr};
  return {body, nullptr};
}

std::string page::etag(coding c) const {
  switch (c) {
    case coding::br:
      // All three tags share the body digest and differ only by suffix, so a new body changes the
      // tag of every form.
      return '"' + etag_base + "-br\"";
    case coding::gzip:
      return '"' + etag_base + "-gz\"";
    case coding::identity:
      break;
  }
  return '"' + etag_base + '"';
}

bool page::matches(std::string_view if_none_match) const {
  // Splits the header on commas and tries each trimmed entry: a value such as "nope", W/"abc-br"
  // matches through its second entry.
  while (!if_none_match.empty()) {
    auto comma = if_none_match.find(',');
    std::string_view tag = if_none_match.substr(0, comma);
    if_none_match =
        comma == std::string_view::npos ? std::string_view{} : if_none_match.substr(comma + 1);
    while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
    while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
    if (tag == "*") return true;
    // If-None-Match compares weakly: a W/ prefix does not matter.
    if (tag.starts_with("W/")) tag.remove_prefix(2);
    // Tags of all three forms are accepted, even a form that is not kept, since etag() does not
    // consult has().
    for (coding c : {coding::identity, coding::gzip, coding::br})
      if (tag == etag(c)) return true;
  }
  return false;
}

std::shared_ptr<page_set> page_set::load(const fs::path& dir, int brotli_quality) {
  auto set = std::make_shared<page_set>();
  std::error_code ec;
  // A missing folder gives an empty set, which resolve answers with not_built for the root and
  // client routes.
  if (!fs::is_directory(dir, ec)) return set;
  fs::path root = fs::canonical(dir);
  for (auto it =
           fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied);
       it != fs::recursive_directory_iterator(); ++it) {
    // is_regular_file follows links, so a link to a file passes here and is judged by its real
    // path next; a link to a folder is neither a regular file nor descended into.
    if (!it->is_regular_file(ec)) continue;
    fs::path real = fs::canonical(it->path(), ec);
    if (ec) continue;
    auto inside = real.lexically_relative(root);
    // A relative path starting with ".." means the real file lies outside the root.
    if (inside.empty() || *inside.begin() == "..") continue;
    // The key is the path as seen inside the folder, not the link target, so inside-link.txt is
    // served under its own name with robots.txt's bytes.
    std::string key = it->path().lexically_relative(root).generic_string();
    // page holds an atomic and cannot move: it is built in its map slot.
    fill_page(set->pages_[key], key, read_file(real), brotli_quality);
  }
  return set;
}

void page_set::refine(int brotli_quality, const std::stop_token& stop) {
  for (auto& [key, p] : pages_) {
    // The stop token is checked between pages, so a stop takes effect after at most one more
    // compression.
    if (stop.stop_requested()) return;
    if (!p.compressible) continue;
    if (auto better = worth_keeping(brotli_compress(p.body, brotli_quality), p.body.size())) {
      auto current = p.form(coding::br);
      // The new form replaces the current one only when there is none or it is strictly smaller;
      // readers still holding the old shared_ptr keep it alive.
      if (!current.owner || better->size() < current.bytes.size()) p.set_br(std::move(better));
    }
  }
}

page_set::lookup page_set::resolve(std::string_view url_path) const {
  // A nullopt key from page_key gives the default lookup, which reads as missing.
  auto key = page_key(url_path);
  if (!key) return {};
  // An exact file wins, then the folder's index.html: "/docs" finds docs/index.html and "/" finds
  // index.html.
  if (!key->empty())
    if (auto it = pages_.find(*key); it != pages_.end()) return {&it->second, outcome::file};
  std::string index = key->empty() ? "index.html" : *key + "/index.html";
  if (auto it = pages_.find(index); it != pages_.end()) return {&it->second, outcome::file};
  // A missing name with an extension is a real miss ("/assets/missing.js"); one without falls back
  // to the app shell ("/dashboard/shifts/abc").
  if (has_extension(*key)) return {};
  auto shell = pages_.find("index.html");
  if (shell == pages_.end()) return {nullptr, outcome::not_built};
  return {&shell->second, outcome::app_shell};
}

}  // namespace tankora::http
