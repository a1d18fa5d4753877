// The enumerations the game passes to LogManager, with their declared names.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace Zembra {

enum class LevelDifficulty { Easy = 0, Normal = 1, Hard = 2 };
enum class PassLevelStatus { Fail = 0, Pass = 1, FailAfterPassed = 2, Repass = 3 };
enum class AdsType { RewardedVideo = 0, Interstitial = 1 };
enum class AdsStatus { Open = 0, Fail = 1, Success = 2 };

// The enumerator's name as declared ("RewardedVideo").
std::string Name(LevelDifficulty value);
std::string Name(PassLevelStatus value);
std::string Name(AdsType value);
std::string Name(AdsStatus value);

// The enumerator with this declared name (exact case), if any.
template <class E> std::optional<E> Parse(std::string_view name);

// Defined for the four enumerations above.
// The declared names, for usage texts: "Easy|Normal|Hard".
template <class E> std::string Names();

}  // namespace Zembra
