/*
 * Builds the identity service's bilingual HTML pages from a page_content description and wraps
 * them in an HTTP response. render_page writes a fixed head with an inline stylesheet, then the
 * title, the optional error, the paragraphs, the optional form and the optional link, in that
 * order. Every dynamic text passes through html_escape first. page_response adds headers that
 * forbid caching, framing, referrers and any script.
 */
#include "identity/page_view.h"

namespace tankora::identity {
namespace {

// Inline so the page needs no other request; the policy's style-src 'unsafe-inline' is what lets
// it apply.
constexpr std::string_view style = R"(
body{font-family:system-ui,-apple-system,"Segoe UI",Roboto,sans-serif;background:#f5f5f4;color:#1c1917;margin:0}
main{max-width:26rem;margin:3rem auto;background:#fff;border:1px solid #e7e5e4;border-radius:.75rem;padding:1.5rem 1.75rem}
h1{font-size:1.25rem;margin:0 0 .25rem}
.en{color:#78716c;font-size:.875rem;margin-top:.125rem}
h1 .en{display:block;font-weight:400;font-size:.95rem}
p{margin:.75rem 0}
.error{background:#fef2f2;border:1px solid #fecaca;color:#991b1b;border-radius:.5rem;padding:.5rem .75rem}
label{display:block;font-weight:600;font-size:.9rem;margin-top:1rem}
label .en{display:inline;font-weight:400;margin-left:.25rem}
input{box-sizing:border-box;width:100%;padding:.55rem .65rem;margin-top:.35rem;border:1px solid #d6d3d1;border-radius:.45rem;font-size:1rem}
button,.button{display:block;box-sizing:border-box;width:100%;margin-top:1.5rem;padding:.65rem;border:0;border-radius:.45rem;background:#ea580c;color:#fff;font-size:1rem;text-align:center;text-decoration:none;cursor:pointer}
)";

// The French text goes directly in the tag and the English in a span marked lang="en", both
// escaped.
void append_bilingual(std::string& out, const bilingual& text, std::string_view tag) {
  out += '<';
  out += tag;
  out += '>';
  out += html_escape(text.fr);
  out += R"(<span class="en" lang="en">)";
  out += html_escape(text.en);
  out += "</span></";
  out += tag;
  out += '>';
}

// Label and input share f.name as for and id, which ties the label to its input.
void append_field(std::string& out, const page_field& f) {
  out += R"(<label for=")" + html_escape(f.name) + R"(">)" + html_escape(f.label.fr) +
         R"( <span class="en" lang="en">)" + html_escape(f.label.en) + "</span></label>";
  out += R"(<input id=")" + html_escape(f.name) + R"(" name=")" + html_escape(f.name) +
         R"(" type=")" + html_escape(f.type) + "\"";
  if (!f.autocomplete.empty()) out += R"( autocomplete=")" + html_escape(f.autocomplete) + "\"";
  // A password value is never written back into the page, even when set.
  if (!f.value.empty() && f.type != "password") out += R"( value=")" + html_escape(f.value) + "\"";
  if (f.required) out += " required";
  if (f.min_length > 0) out += R"( minlength=")" + std::to_string(f.min_length) + "\"";
  out += '>';
}

}  // namespace

// Escapes the five characters that matter in text and in quoted attributes. All other bytes, UTF-8
// included, pass through unchanged.
std::string html_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&#39;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string render_page(const page_content& page) {
  std::string out = "<!DOCTYPE html>\n";
  out += R"(<html lang="fr"><head><meta charset="utf-8">)";
  out += R"(<meta name="viewport" content="width=device-width, initial-scale=1">)";
  out += "<title>" + html_escape(page.title.fr) + " · Tankora</title>";
  out += "<style>";
  out += style;
  out += "</style></head><body><main>";
  append_bilingual(out, page.title, "h1");
  if (page.error) {
    out += R"(<div class="error" role="alert">)";
    append_bilingual(out, *page.error, "p");
    out += "</div>";
  }
  for (const auto& p : page.paragraphs) append_bilingual(out, p, "p");
  // Fields are rendered only when submit is set; without it they are ignored.
  if (page.submit) {
    // No action attribute: the form goes back to this page's address, ticket included.
    out += R"(<form method="post">)";
    for (const auto& f : page.fields) append_field(out, f);
    out += R"(<button type="submit">)" + html_escape(page.submit->fr) + " · " +
           html_escape(page.submit->en) + "</button></form>";
  }
  if (page.link) {
    out += R"(<a class="button" href=")" + html_escape(page.link->href) + R"(">)" +
           html_escape(page.link->text.fr) + " · " + html_escape(page.link->text.en) + "</a>";
  }
  out += "</main></body></html>\n";
  return out;
}

http_response page_response(const page_content& page, int status) {
  http_response response;
  response.status = status;
  response.content_type = "text/html; charset=utf-8";
  response.body = render_page(page);
  // form-action 'self' lets the page's form post back, while default-src 'none' blocks scripts,
  // images and every other load.
  response.headers = {
      {"Cache-Control", "no-store"},
      {"Referrer-Policy", "no-referrer"},
      {"X-Frame-Options", "DENY"},
      {"Content-Security-Policy",
       "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; "
       "frame-ancestors 'none'; base-uri 'none'"},
  };
  return response;
}

}  // namespace tankora::identity
