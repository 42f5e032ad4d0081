#pragma once
// The values the program is built with (tankora.h). The test programs make
// their own, since the production origin is fixed at build time.
#include <string>

namespace tankora {

struct app_settings {
  std::string identifier;
  std::string production_origin;
  std::string service_origin;
  std::string font_origin;
  std::string dev_origin;
};

app_settings built_settings();

}  // namespace tankora
