// The highest level number the game knows: the command line and the win panel's
// next-level button stop there.
#pragma once

constexpr int kLastLevel = 40;
