/*
 * Copies the build-time constants into an app_settings value that a test can then change field by
 * field.
 */
#include "settings.h"

#include "tankora.h"

namespace tankora {

app_settings built_settings() {
  return app_settings{
      .identifier = std::string(app_identifier),
      .production_origin = std::string(production_origin),
      .service_origin = std::string(service_origin),
      .font_origin = std::string(font_origin),
      .dev_origin = std::string(dev_origin),
  };
}

}  // namespace tankora
