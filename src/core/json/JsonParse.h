#pragma once

#include "core/json/Json.h"

#include <cstddef>
#include <string_view>

// Below this many bytes of list entries, a text is parsed on one thread.
inline constexpr std::size_t kParallelParsePieceBytes = 1024 * 1024;

// Parses JSON text as Json::parse(text, nullptr, false) does: the value, or a discarded value when
// the text is not JSON. A long list (the text itself, or the "data" member of an object) is parsed
// in pieces of about `pieceBytes` by the calling thread and a helper thread of a lower priority at
// once; the pieces' memory comes from both threads' arenas, so fresh memory is also faulted in
// side by side.
// `pieces`, when given, is set to the number of pieces the value came from (0: parsed whole).
Json parseJson(std::string_view text, std::size_t pieceBytes = kParallelParsePieceBytes,
               std::size_t* pieces = nullptr);
