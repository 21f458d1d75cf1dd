#pragma once

#include <string>

namespace bench {

// Deterministic filler text, so figures compare between runs.
inline std::string text(int length, int seed) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz ";
    std::string out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out += letters[(seed * 31 + i * 7) % 27];
    return out;
}

} // namespace bench
