// Local date and time as the daily reward stores it: the short date and the time to the
// second in the regional format of the environment's locale (LC_TIME; the C locale's
// "MM/DD/YY HH:MM:SS" when it names none or one that is not installed).
#pragma once
#include <ctime>
#include <optional>
#include <string>

std::string Local_Date_Text(std::time_t time);
// Nothing when the text is not a date and time in that format.
std::optional<std::time_t> Parse_Local_Date_Text(const std::string& text);
// Midnight at the start of the local calendar day `days` after the day of `time`.
std::time_t Local_Midnight_After(std::time_t time, int days);
