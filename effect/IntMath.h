// Integer helpers for the window arithmetic: sizes, positions, percentages
// and times are 32-bit, products are formed first and every division
// truncates toward zero. Products are formed in 64 bits so that a skin's
// extreme values cannot overflow; the result saturates at the 32-bit range.
#pragma once

#include <cstdint>
#include <limits>

inline int32_t SaturateInt32(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// a × b, saturating at the 64-bit range instead of overflowing.
inline int64_t SaturatingMultiply(int64_t a, int64_t b)
{
    if (a == 0 || b == 0)
        return 0;
    const bool negative = (a < 0) != (b < 0);
    const uint64_t magnitudeA = a < 0 ? 0 - static_cast<uint64_t>(a) : static_cast<uint64_t>(a);
    const uint64_t magnitudeB = b < 0 ? 0 - static_cast<uint64_t>(b) : static_cast<uint64_t>(b);
    const auto largest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    if (magnitudeA > largest / magnitudeB)
        return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
    const uint64_t product = magnitudeA * magnitudeB;
    return negative ? -static_cast<int64_t>(product) : static_cast<int64_t>(product);
}

// value × percent / 100, truncating toward zero.
inline int32_t ScalePercent(int32_t value, int32_t percent)
{
    return SaturateInt32(int64_t{value} * percent / 100);
}
