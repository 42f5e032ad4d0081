#pragma once
// Finds the inline <script> and <style> blocks of an HTML page, whose exact
// text the content security policy must name by hash. A <script> with a src
// attribute is not inline. HTML comments are skipped.
#include <string>
#include <string_view>
#include <vector>

namespace tankora::tools {

struct inline_blocks {
  std::vector<std::string_view> scripts;
  std::vector<std::string_view> styles;
};

inline_blocks find_inline_blocks(std::string_view html);

// "'sha256-<standard Base64 of the digest>'" as a policy source.
std::string sha256_source(std::string_view text);

}  // namespace tankora::tools
