#pragma once

// The colour roles the finance pages give their figures; the screen maps each to a theme colour.
enum class FinanceTone { Neutral, Green, Red, Indigo, Purple, Blue, Sky, Amber, Grey };
