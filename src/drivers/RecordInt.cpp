/*
 * Parses one record field as an int32 in one of three forms: Digits by hand, Padded after trimming
 * bytes up to blank at both ends, Text handed straight to parseInt64.
 */
#include "RecordInt.h"

#include "platform/AnsiString.h"

std::optional<int32_t> ParseRecordInt(std::string_view field, RecordInt form)
{
    if (form == RecordInt::Digits) {
        // Nine digits at most keeps the value at or below 999999999, under INT32_MAX, so the loop
        // cannot overflow.
        if (field.empty() || field.size() > 9) return std::nullopt;
        int32_t w = 0;
        for (char c : field) {
            if (c < '0' || c > '9') return std::nullopt;
            w = w * 10 + (c - '0');
        }
        return w;
    }
    if (form == RecordInt::Padded) {
        while (!field.empty() && static_cast<unsigned char>(field.front()) <= ' ') field.remove_prefix(1);
        while (!field.empty() && static_cast<unsigned char>(field.back()) <= ' ') field.remove_suffix(1);
    }
    int64_t n = 0;
    if (!parseInt64(field, n) || n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return static_cast<int32_t>(n);
}
