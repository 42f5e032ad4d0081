/*
 * Table-driven checks of the extractor that finds inline script and style blocks in HTML, and of
 * the formatter that turns a block's text into a quoted SHA-256 hash source.
 */
#include "html_inline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tankora::tools {
namespace {

TEST(HtmlInline, FindsInlineScriptsAndStylesOnly) {
  struct test_case {
    const char* name;
    const char* html;
    std::vector<std::string> scripts;
    std::vector<std::string> styles;
  };
  // Together the cases show that a src attribute makes a script external, "src=" inside a quoted
  // value does not, tag names match case-insensitively but not as prefixes, comments are skipped,
  // text is kept verbatim, and an empty block still yields one empty entry.
  const test_case cases[] = {
      {"plain blocks", "<script>a()</script><style>p{}</style>", {"a()"}, {"p{}"}},
      {"attributes and case",
       "<SCRIPT type=\"module\">b()</Script><style media=screen>q{}</STYLE>",
       {"b()"},
       {"q{}"}},
      {"src means not inline",
       "<script src=\"/x.js\"></script><script defer src=/y.js></script>",
       {},
       {}},
      {"src inside a quoted value is not the attribute",
       "<script data-note=\"src=x\">c()</script>",
       {"c()"},
       {}},
      {"comments are skipped",
       "<!-- <script>no()</script> --><script>yes()</script>",
       {"yes()"},
       {}},
      {"whitespace is part of the text", "<script>\n  d();\n</script>", {"\n  d();\n"}, {}},
      {"other tags that start alike", "<scripts>x</scripts><styles>y</styles>", {}, {}},
      {"empty block", "<script></script>", {""}, {}},
      {"unterminated block is ignored", "<script>never closed", {}, {}},
      {"link stylesheets are not inline", "<link rel=stylesheet href=a.css>", {}, {}},
  };
  for (const auto& c : cases) {
    const auto found = find_inline_blocks(c.html);
    // Copying into std::vector<std::string> lets the comparison work whatever range type
    // find_inline_blocks returns.
    EXPECT_EQ(std::vector<std::string>(found.scripts.begin(), found.scripts.end()), c.scripts)
        << c.name;
    EXPECT_EQ(std::vector<std::string>(found.styles.begin(), found.styles.end()), c.styles)
        << c.name;
  }
}

TEST(HtmlInline, HashSourceIsSha256InStandardBase64) {
  // Known SHA-256 digests: of "" and of "alert('Hello, world.');" (the
  // example used to explain hash sources).
  EXPECT_EQ(sha256_source(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
  // The result includes the surrounding single quotes and the "sha256-" prefix, with padded
  // standard Base64.
  EXPECT_EQ(sha256_source("alert('Hello, world.');"),
            "'sha256-qznLcsROx4GACP2dm0UCKCzCG+HiZ1guq6ZZDob/Tng='");
}

}  // namespace
}  // namespace tankora::tools
