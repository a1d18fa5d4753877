// The coins a won level pays: five, and one more for every whole 30 seconds left on the
// clock. Paid once at the win (`GamePlayController::OnGameWin`); the double-coin reward
// on the win panel pays the same amount again.
#pragma once

inline int WinBonusCoins(float timeLeft) { return (timeLeft > 0 ? static_cast<int>(timeLeft / 30) : 0) + 5; }
