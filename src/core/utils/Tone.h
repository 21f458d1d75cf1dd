#pragma once

// The colour role of a figure, a status or a pill; the kit maps each to the theme's colours.
// Orange is a grade band; DarkSlate and SolidRed are solid pills with white text.
enum class Tone {
    Neutral,
    Green,
    Red,
    Indigo,
    Purple,
    Blue,
    Sky,
    Amber,
    Grey,
    Orange,
    DarkSlate,
    SolidRed,
    Emerald
};
