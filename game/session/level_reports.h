// What the gameplay controller reports to analytics, telemetry and the ad manager when a
// level starts and ends. Every report carries the level played, which differs from the
// stored progress when a level is replayed from the level-select panel.
#pragma once

// The analytics event "start_level_" with `level`.
void Report_Level_Start(int level);
// "win_level_" or "lose_level_" with `level`, and a telemetry level log (easy, pass or
// fail) of `duration` seconds.
void Report_Level_End(int level, bool won, int duration);
// An interstitial for the placement "lose_game" at `level`.
void Ask_Lose_Interstitial(int level);
