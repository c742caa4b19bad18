#include "platform/language.h"

namespace {
Language language = Language::kHungarian;
}  // namespace

Language CurrentLanguage() { return language; }

void SetLanguage(Language chosen) { language = chosen; }

Language LanguageFromSetting(const std::optional<std::string>& value) {
  return value == "en" ? Language::kEnglish : Language::kHungarian;
}
