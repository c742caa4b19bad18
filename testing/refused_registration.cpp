#include "testing/refused_registration.h"

#include <string>

#include "platform/graphics.h"

namespace {
std::string refused;  // survives ResetGraphics: set by a test before the run
}  // namespace

void platform::FailRegistrationOf(std::string_view name) { refused = name; }

int RegisterBGIdriver(std::string_view name) {
  return !refused.empty() && name == refused ? -4 : platform::BuiltInDriverNumber(name);
}

int RegisterBGIfont(std::string_view name) {
  return !refused.empty() && name == refused ? -13 : platform::BuiltInFontNumber(name);
}
