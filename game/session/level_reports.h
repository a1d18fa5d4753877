// What the gameplay controller reports to analytics, telemetry and the ad manager when a
// level starts and ends. The stored level is the level number of every report.
#pragma once

// The analytics event "start_level_" with the stored level.
void Report_Level_Start();
// "win_level_" or "lose_level_" with the stored level, and a telemetry level log (easy,
// pass or fail) of `duration` seconds.
void Report_Level_End(bool won, int duration);
// An interstitial for the placement "lose_game" at the stored level.
void Ask_Lose_Interstitial();
