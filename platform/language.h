#pragma once
// The language of the magazine's words: Hungarian, as the original spoke,
// or English. It is chosen once at start-up, before the first console line,
// and read wherever a text is picked; the screens draw the same either way.
// It lives down here because the sound front end, which may only look at
// this layer, picks its device lines by it too.

#include <optional>
#include <string>
#include <string_view>

enum class Language { kHungarian, kEnglish };

// One thing in both languages: a text, or a text with its place.
template <typename T>
struct Bilingual {
  T hungarian;
  T english;

  constexpr const T& In(Language language) const { return language == Language::kEnglish ? english : hungarian; }
};
// A text in both languages, CP437.
using Wording = Bilingual<std::string_view>;

// The language in force; Hungarian until the start-up chooses another.
Language CurrentLanguage();
void SetLanguage(Language language);

template <typename T>
const T& InCurrentLanguage(const Bilingual<T>& both) {
  return both.In(CurrentLanguage());
}

// RIX4_LANG=en asks for English; any other value, or none, is Hungarian.
Language LanguageFromSetting(const std::optional<std::string>& value);
