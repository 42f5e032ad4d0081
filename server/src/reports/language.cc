/*
 * Maps a stored language code to the enum, giving French for anything but "en".
 */
#include "reports/language.h"

namespace tankora::reports {

language parse_language(std::string_view code) {
  return code == "en" ? language::en : language::fr;
}

}  // namespace tankora::reports
