#pragma once

#include "core/json/Json.h"

#include <QString>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// A box key: a non-negative integer or a text of at most 255 UTF-8 bytes. Integer keys order
// before text keys; texts order by their bytes (code point order for UTF-8).
using BoxKey = std::variant<quint32, std::string>;

// Encoding of box frames: [u32 length][key][value][u32 CRC-32], little-endian throughout.
// Keeps no state: every function may run on any thread, on values no other thread changes meanwhile.
class BoxCodec final {
public:
    BoxCodec() = delete;

    enum Tag : std::uint8_t {
        TagNull = 0,
        TagInt = 1,
        TagDouble = 2,
        TagBool = 3,
        TagString = 4,
        TagByteList = 5,
        TagIntList = 6,
        TagDoubleList = 7,
        TagBoolList = 8,
        TagStringList = 9,
        TagList = 10,
        TagMap = 11,
        // Not a value: the frame changes some elements of the key's list (see appendPatchFrame).
        TagListPatch = 64,
    };

    static constexpr quint32 kMinFrameLength = 8;
    static constexpr std::size_t kMaxTextKeyLength = 255;

    // Appends one whole frame to `out`; a null `value` makes a deletion frame. Answers false (and
    // leaves `out` as it was) when the key or value cannot be encoded.
    static bool appendFrame(std::string& out, const BoxKey& key, const Json* value, QString* error);
    static bool appendValue(std::string& out, const Json& value, QString* error);
    // Appends a frame that replaces the elements at `positions` (ascending, each below the size) of
    // the key's list with those of `list`: [key][TagListPatch][u32 list size][u32 count], then per
    // element [u32 position][value]. Read back, it applies to the value the key's earlier frames
    // make, which must be a list of that size.
    static bool appendPatchFrame(std::string& out, const BoxKey& key, const Json& list,
                                 const std::vector<std::size_t>& positions, QString* error);
    // Whether the value part of a frame (the bytes after its key) is a patch rather than a value.
    static bool isPatch(const char* data, std::size_t length);
    // Applies the patch at `data` (the value part of a patch frame) to `list`; false with a reason,
    // leaving `list` as it was, when the bytes are not a patch or `list` is not a list of its size.
    static bool applyPatch(const char* data, std::size_t length, Json& list, QString* error);
    // True when the encoded value takes at least `limit` bytes; stops counting once it does.
    static bool encodedSizeReaches(const Json& value, std::size_t limit);

    static quint32 crc32(const char* data, std::size_t length);
    // The checksum continued over more bytes: crc32(a + b) == crc32Continue(crc32(a), b).
    static quint32 crc32Continue(quint32 crc, const char* data, std::size_t length);
    // The checksum of a + b from the checksums of a and b: crc32Combine(crc32(a), crc32(b), |b|).
    static quint32 crc32Combine(quint32 first, quint32 second, std::size_t secondLength);

    // Decodes a key at `data`; answers the number of bytes used, 0 when it is not a key.
    static std::size_t decodeKey(const char* data, std::size_t length, BoxKey& key);
    // Decodes one tagged value; answers false with a reason when the bytes are not a value.
    // Bytes after the value are ignored.
    static bool decodeValue(const char* data, std::size_t length, Json& value, QString* error);
    // As decodeValue(); a list of at least twice `sliceBytes` is decoded in slices side by side on
    // the background pool (forEachIndex), its elements' memory coming from those threads' arenas.
    // The same value, or the same reason, as decodeValue() gives.
    static bool decodeValueInSlices(const char* data, std::size_t length, Json& value, QString* error,
                                    std::size_t sliceBytes = kDecodeSliceBytes);
    static constexpr std::size_t kDecodeSliceBytes = 256 * 1024;

    static QString keyText(const BoxKey& key);
};
