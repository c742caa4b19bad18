// The BGI registration calls. They stand in a file of their own, so that a
// test can link a stand-in in their place (testing/refused_registration.h)
// and make one fail as a corrupt driver would; the drivers and fonts are
// built in, so in the magazine none ever does.

#include "platform/graphics.h"

int RegisterBGIdriver(std::string_view name) { return platform::BuiltInDriverNumber(name); }

int RegisterBGIfont(std::string_view name) { return platform::BuiltInFontNumber(name); }
