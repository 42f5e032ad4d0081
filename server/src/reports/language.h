#pragma once
// The language a generated document is written in. The organization stores it
// as "fr" or "en"; French is the product's default.
#include <string_view>

namespace tankora::reports {

enum class language { fr, en };

// "en" gives English; any other code, including an empty one, gives French.
language parse_language(std::string_view code);

}  // namespace tankora::reports
