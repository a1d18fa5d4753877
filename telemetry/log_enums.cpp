/*
 * Translates the telemetry enumerations to and from their declared names. Each enumeration has one
 * constant table, and writing, parsing and listing all walk that table, so they agree on spelling
 * and order. The templates are defined here and instantiated at the end for the enumerations that
 * have a table.
 */
#include "telemetry/log_enums.h"

#include <array>
#include <utility>

namespace Zembra {

namespace {
// Left undefined, so an enumeration without a table does not compile. Each array's size must match
// its rows: a spare slot would hold a null name.
template <class E> struct Table;
template <> struct Table<LevelDifficulty> {
  static constexpr std::array<std::pair<const char*, LevelDifficulty>, 3> names{
      {{"Easy", LevelDifficulty::Easy}, {"Normal", LevelDifficulty::Normal}, {"Hard", LevelDifficulty::Hard}}};
};
template <> struct Table<PassLevelStatus> {
  static constexpr std::array<std::pair<const char*, PassLevelStatus>, 4> names{
      {{"Fail", PassLevelStatus::Fail},
       {"Pass", PassLevelStatus::Pass},
       {"FailAfterPassed", PassLevelStatus::FailAfterPassed},
       {"Repass", PassLevelStatus::Repass}}};
};
template <> struct Table<AdsType> {
  static constexpr std::array<std::pair<const char*, AdsType>, 2> names{
      {{"RewardedVideo", AdsType::RewardedVideo}, {"Interstitial", AdsType::Interstitial}}};
};
template <> struct Table<AdsStatus> {
  static constexpr std::array<std::pair<const char*, AdsStatus>, 3> names{
      {{"Open", AdsStatus::Open}, {"Fail", AdsStatus::Fail}, {"Success", AdsStatus::Success}}};
};

template <class E> std::string NameOf(E value) {
  for (const auto& [name, v] : Table<E>::names)
    if (v == value) return name;
  return std::to_string(static_cast<int>(value));  // a value outside the enumeration
}
}  // namespace

std::string Name(LevelDifficulty value) { return NameOf(value); }
std::string Name(PassLevelStatus value) { return NameOf(value); }
std::string Name(AdsType value) { return NameOf(value); }
std::string Name(AdsStatus value) { return NameOf(value); }

// The inverse of Name for listed values only: "Easy" gives Easy, while "easy", an empty text or a
// number written by NameOf gives nullopt.
template <class E> std::optional<E> Parse(std::string_view text) {
  for (const auto& [name, v] : Table<E>::names)
    if (text == name) return v;
  return std::nullopt;
}

template <class E> std::string Names() {
  std::string out;
  for (const auto& [name, v] : Table<E>::names) out += (out.empty() ? "" : "|") + std::string(name);
  return out;
}

// Callers see only the declarations, so a new enumeration needs its own two instantiations here
// besides its table and Name overload.
template std::optional<LevelDifficulty> Parse<LevelDifficulty>(std::string_view);
template std::optional<PassLevelStatus> Parse<PassLevelStatus>(std::string_view);
template std::optional<AdsType> Parse<AdsType>(std::string_view);
template std::optional<AdsStatus> Parse<AdsStatus>(std::string_view);
template std::string Names<LevelDifficulty>();
template std::string Names<PassLevelStatus>();
template std::string Names<AdsType>();
template std::string Names<AdsStatus>();

}  // namespace Zembra
