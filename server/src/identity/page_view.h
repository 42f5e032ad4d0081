#pragma once
// The small self-contained HTML pages of the identity service (invitation,
// password reset, provider sign-in outcome): French first, English below, no
// script, every dynamic text escaped.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "identity/service.h"

namespace tankora::identity {

// A text in both languages.
struct bilingual {
  std::string fr;
  std::string en;
};

struct page_field {
  std::string name;
  bilingual label;
  std::string type;          // "text", "password", ...
  std::string autocomplete;  // "new-password", "given-name", ...
  std::string value;         // shown again after a refusal; never for passwords
  bool required = false;
  int min_length = 0;  // 0: none
};

struct page_link {
  std::string href;  // a path on this origin
  bilingual text;
};

struct page_content {
  bilingual title;
  std::vector<bilingual> paragraphs;
  std::optional<bilingual> error;
  // A form posted back to the page's own address (the ticket stays in it).
  std::vector<page_field> fields;
  std::optional<bilingual> submit;
  std::optional<page_link> link;
};

std::string html_escape(std::string_view text);

std::string render_page(const page_content& page);

// A complete answer: the page, no caching, no framing, no referrer (the page's
// address holds a ticket), a policy allowing no script.
http_response page_response(const page_content& page, int status = 200);

}  // namespace tankora::identity
