#pragma once

#include "core/json/Json.h"

#include <cstddef>
#include <string_view>

// Below this many bytes of list entries, a text is parsed on one thread.
inline constexpr std::size_t kParallelParsePieceBytes = 1024 * 1024;

// The deepest nesting of lists and objects a text may have to be read. Trees are copied, compared,
// written and stored by recursion: a deeper one is refused where it is parsed, so that it never
// exists. Far above any record, and far below what a box holds (records are kept inside lists and
// queue entries).
inline constexpr int kMaxJsonDepth = 128;

// Parses JSON text as Json::parse(text, nullptr, false) does, and refuses (a discarded value) a text
// nested deeper than `maxDepth` lists and objects.
Json parseJsonText(std::string_view text, int maxDepth = kMaxJsonDepth);

// Parses JSON text as parseJsonText() does: the value, or a discarded value when the text is not
// JSON or nests deeper than kMaxJsonDepth. A long list (the text itself, or the "data" member of an
// object) is parsed in pieces of about `pieceBytes` by the calling thread and a helper thread of a
// lower priority at once; the pieces' memory comes from both threads' arenas, so fresh memory is
// also faulted in side by side.
// `pieces`, when given, is set to the number of pieces the value came from (0: parsed whole).
Json parseJson(std::string_view text, std::size_t pieceBytes = kParallelParsePieceBytes,
               std::size_t* pieces = nullptr);
