#include "ListingTime.h"

#include <cstdio>
#include <ctime>

namespace quillbayserver {

std::string formatListingTime(Milliseconds time)
{
    const auto seconds = std::chrono::floor<std::chrono::seconds>(time);
    const auto millis = (time - seconds).count();
    const std::time_t whole = Clock::to_time_t(seconds);
    std::tm local {};
    localtime_r(&whole, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
        local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(millis));
    return text;
}

std::optional<Milliseconds> parseListingTime(const std::string &text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &year, &month, &day, &hour, &minute, &second, &consumed)
            != 6
        || consumed != 19) {
        return std::nullopt;
    }
    int millis = 0;
    size_t position = 19;
    if (position < text.size()) {
        if (text[position] != '.' || text.size() - position - 1 == 0 || text.size() - position - 1 > 6) {
            return std::nullopt;
        }
        int digits = 0;
        for (size_t i = position + 1; i < text.size(); ++i, ++digits) {
            if (text[i] < '0' || text[i] > '9') {
                return std::nullopt;
            }
            if (digits < 3) {
                millis = millis * 10 + (text[i] - '0');
            }
        }
        for (; digits < 3; ++digits) {
            millis *= 10;
        }
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 60) {
        return std::nullopt;
    }
    std::tm local {};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    const std::time_t whole = std::mktime(&local);
    if (whole == static_cast<std::time_t>(-1)) {
        return std::nullopt;
    }
    return std::chrono::time_point_cast<std::chrono::milliseconds>(Clock::from_time_t(whole))
        + std::chrono::milliseconds(millis);
}

} // namespace quillbayserver
