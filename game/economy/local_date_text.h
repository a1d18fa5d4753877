// Local date and time as the daily reward stores it: "MM/DD/YYYY HH:MM:SS", to the
// second.
#pragma once
#include <ctime>
#include <optional>
#include <string>

std::string Local_Date_Text(std::time_t time);
// Nothing when the text is not a date and time of that form.
std::optional<std::time_t> Parse_Local_Date_Text(const std::string& text);
