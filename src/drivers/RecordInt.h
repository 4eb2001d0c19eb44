#pragma once
// The whole numbers in the records of the scoring machines and in the texts sent to them.
// The families write their fields differently, and each reader has always accepted its own
// form; one reader serves all three forms so that no copy drifts from the others.
#include <cstdint>
#include <optional>
#include <string_view>

enum class RecordInt {
    Digits,   // nothing but 0-9, one to nine of them (DISAG result fields, cut by the caller)
    Padded,   // a fixed-width field: control characters and blanks around it, a sign (RIKA, SAM)
    Text,     // blanks and tabs before, blanks, tabs, CR and LF after, a sign (DISAG shot
              // number and settings texts)
};

// The number, or nothing when the field is not one in that form or lies outside int32.
std::optional<int32_t> ParseRecordInt(std::string_view field, RecordInt form);

// The same, into `out`, which keeps its value when the field is no number.
inline bool ParseRecordInt(std::string_view field, RecordInt form, int32_t& out)
{
    const std::optional<int32_t> n = ParseRecordInt(field, form);
    if (n) out = *n;
    return n.has_value();
}
