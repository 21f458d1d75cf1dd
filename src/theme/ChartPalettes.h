#pragma once

#include <QColor>

#include <array>

// The slice colours of the finance dashboard's distribution charts, in slice order: ten for income
// and eight for expenses (slice i takes colour i modulo the palette's length).
namespace ChartPalettes {

inline constexpr std::array<QRgb, 10> income{0xFF10B981, 0xFF3B82F6, 0xFF8B5CF6, 0xFFF59E0B, 0xFF06B6D4,
                                             0xFFEC4899, 0xFF6366F1, 0xFF14B8A6, 0xFF84CC16, 0xFFA855F7};
inline constexpr std::array<QRgb, 8> expense{0xFFEF4444, 0xFFF97316, 0xFFF59E0B, 0xFFDC2626,
                                             0xFFB91C1C, 0xFFE11D48, 0xFFBE123C, 0xFFEA580C};

} // namespace ChartPalettes
