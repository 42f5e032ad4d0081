/*
 * Assembles the content security policy from fixed sources, the configured origins and a page's
 * inline hashes. Each directive is built by chained add calls, and the directives are joined in
 * array order.
 */
#include "content_policy.h"

#include <vector>

namespace tankora {
namespace {

// One directive; a source already present is not repeated (the service and
// the production origin are often the same host).
class directive {
 public:
  explicit directive(std::string_view name) : text_(name) {}

  // Empty sources are skipped, so an unset font origin gives just "font-src 'self' data:".
  directive& add(std::string_view source) {
    if (source.empty()) return *this;
    // A linear check against the sources kept so far, so equal service and production origins
    // appear in connect-src only once.
    for (const auto& s : sources_) {
      if (s == source) return *this;
    }
    sources_.emplace_back(source);
    text_ += ' ';
    text_ += source;
    return *this;
  }
  directive& add_all(std::span<const std::string_view> sources) {
    for (auto s : sources) add(s);
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
  std::vector<std::string> sources_;
};

}  // namespace

std::string content_policy(const policy_origins& origins, const inline_hashes& hashes) {
  const directive directives[] = {
      directive("default-src").add("'self'"),
      directive("script-src")
          .add("'self'")
          .add("'unsafe-inline'")
          .add("'unsafe-eval'")
          .add_all(hashes.scripts),
      directive("style-src").add("'self'").add("'unsafe-inline'").add_all(hashes.styles),
      directive("img-src").add("'self'").add("data:").add("https:"),
      directive("font-src").add("'self'").add("data:").add(origins.font_origin),
      directive("connect-src")
          .add("'self'")
          .add(origins.service_origin)
          .add(origins.production_origin),
  };
  std::string policy;
  for (const auto& d : directives) {
    // The separator goes only between directives, never before the first.
    if (!policy.empty()) policy += "; ";
    policy += d.text();
  }
  return policy;
}

}  // namespace tankora
