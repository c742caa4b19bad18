#pragma once
// A stand-in for the graphics library's registration calls, linked in their
// place by the tests that link rix4_refused_registration: the same answers,
// except for one name that fails.

#include <string_view>

namespace platform {

// Makes the registration of this driver or font name fail with a negative
// result, as a corrupt built-in driver would; an empty name fails none.
void FailRegistrationOf(std::string_view name);

}  // namespace platform
