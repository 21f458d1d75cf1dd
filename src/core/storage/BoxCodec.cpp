/*
 * Turns JSON values and box keys into the bytes of a box file and back, and computes the checksums
 * that guard them. A frame is a length, the key, an optional value and a CRC-32 of everything
 * before it; it is built in place at the end of a caller's buffer, which is cut back to its old
 * size when a step fails. Values go through the recursive encoder and come back through a
 * bounds-checked cursor that can also skip values or decode a big list in parallel slices. A patch
 * frame carries a few elements of a list and is applied to the decoded list it was made for.
 * Checksums use carry-less multiplication where the processor has it and zlib for the rest, with
 * equal results.
 */
#include "core/storage/BoxCodec.h"

#include "core/utils/ParallelSlices.h"

#include <QtEndian>

#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <mutex>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Bounds the recursion of the encoder and the decoder alike, so a damaged or extreme value cannot
// exhaust the stack. Both sides test `depth > kMaxDepth` with the outermost value at depth 0; if
// the limits differed, a value could be written that is then refused when read.
constexpr int kMaxDepth = 512;
// A map entry: the key's tag and length, and the value's tag.
constexpr std::size_t kMinMapEntrySize = 6;

void putU8(std::string& out, std::uint8_t v) {
    out.push_back(static_cast<char>(v));
}

void putU32(std::string& out, quint32 v) {
    char bytes[4];
    qToLittleEndian(v, bytes);
    out.append(bytes, 4);
}

void putF64(std::string& out, double v) {
    char bytes[8];
    qToLittleEndian(v, bytes);
    out.append(bytes, 8);
}

// Lengths and counts take 32 bits in the file. A failure leaves the tag already written in `out`,
// so the public functions that start an encoding cut the buffer back to where they began.
bool putLength(std::string& out, std::size_t n, QString* error) {
    if (n > std::numeric_limits<quint32>::max()) {
        if (error)
            *error = QStringLiteral("value too large for a box");
        return false;
    }
    putU32(out, static_cast<quint32>(n));
    return true;
}

// Appends a tag byte and then the payload, recursing into lists and maps. A failure part way
// leaves the bytes written so far; appendValue, appendFrame and appendPatchFrame remove them.
bool encode(std::string& out, const Json& v, int depth, QString* error) {
    if (depth > kMaxDepth) {
        if (error)
            *error = QStringLiteral("value nested too deeply for a box");
        return false;
    }
    switch (v.type()) {
    case Json::value_t::null:
        putU8(out, BoxCodec::TagNull);
        return true;
    case Json::value_t::boolean:
        putU8(out, BoxCodec::TagBool);
        putU8(out, v.get<bool>() ? 1 : 0);
        return true;
    case Json::value_t::number_integer:
        putU8(out, BoxCodec::TagInt);
        // Integers are stored as a double, which is exact up to 2^53 in magnitude; a larger one is
        // rounded to the nearest double, so 9007199254740993 is stored as 9007199254740992. The
        // tag, not the payload, tells the decoder to make an integer of it again.
        putF64(out, static_cast<double>(v.get<std::int64_t>()));
        return true;
    case Json::value_t::number_unsigned:
        putU8(out, BoxCodec::TagInt);
        putF64(out, static_cast<double>(v.get<std::uint64_t>()));
        return true;
    case Json::value_t::number_float:
        putU8(out, BoxCodec::TagDouble);
        putF64(out, v.get<double>());
        return true;
    case Json::value_t::string: {
        const auto& s = v.get_ref<const std::string&>();
        putU8(out, BoxCodec::TagString);
        if (!putLength(out, s.size(), error))
            return false;
        out.append(s);
        return true;
    }
    case Json::value_t::binary: {
        const auto& b = v.get_binary();
        // The bytes go out as one block without tags of their own. Decoding this tag gives a list
        // of integers, one per byte, not a binary value.
        putU8(out, BoxCodec::TagByteList);
        if (!putLength(out, b.size(), error))
            return false;
        out.append(reinterpret_cast<const char*>(b.data()), b.size());
        return true;
    }
    case Json::value_t::array:
        // Lists are written in the general form in which every element has its own tag. The typed
        // lists of booleans, integers, doubles and strings are understood by the decoder but not
        // produced here.
        putU8(out, BoxCodec::TagList);
        if (!putLength(out, v.size(), error))
            return false;
        for (const auto& element : v)
            if (!encode(out, element, depth + 1, error))
                return false;
        return true;
    case Json::value_t::object:
        putU8(out, BoxCodec::TagMap);
        if (!putLength(out, v.size(), error))
            return false;
        for (const auto& [key, element] : v.items()) {
            // Keys carry a string tag although they are always text here; the decoder refuses a
            // map whose key has another tag.
            putU8(out, BoxCodec::TagString);
            if (!putLength(out, key.size(), error))
                return false;
            out.append(key);
            if (!encode(out, element, depth + 1, error))
                return false;
        }
        return true;
    case Json::value_t::discarded:
        break;
    }
    if (error)
        *error = QStringLiteral("value cannot be stored in a box");
    return false;
}

// Adds the encoded size of `v` to `total`; answers true as soon as `total` reaches `limit`.
bool sizeReaches(const Json& v, std::size_t& total, std::size_t limit, int depth) {
    // The sizes must stay in step with what encode() writes: a tag is 1 byte, a number 8, a length
    // or count 4. For example the list [1, "ab"] counts 5 for the list, 9 for the number and 7 for
    // the text, 21 in all.
    switch (v.type()) {
    case Json::value_t::null:
        total += 1;
        break;
    case Json::value_t::boolean:
        total += 2;
        break;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        total += 9;
        break;
    case Json::value_t::string:
        total += 5 + v.get_ref<const std::string&>().size();
        break;
    case Json::value_t::binary:
        total += 5 + v.get_binary().size();
        break;
    case Json::value_t::array:
        total += 5;
        // Elements below the depth limit are left out of the count to bound the recursion. The
        // total is then too small, but encode() refuses such a value anyway.
        if (depth < kMaxDepth)
            for (const auto& element : v)
                if (sizeReaches(element, total, limit, depth + 1))
                    return true;
        break;
    case Json::value_t::object:
        total += 5;
        if (depth < kMaxDepth)
            for (const auto& [key, element] : v.items()) {
                total += 5 + key.size();
                if (sizeReaches(element, total, limit, depth + 1))
                    return true;
            }
        break;
    case Json::value_t::discarded:
        break;
    }
    return total >= limit;
}

// Reads tagged values from a byte range; every read checks the range first.
class Decoder final {
public:
    // Keeps pointers into the caller's bytes and copies nothing up front, so those bytes must
    // outlive the decoder.
    Decoder(const char* data, std::size_t length)
        : _p(reinterpret_cast<const unsigned char*>(data))
        , _end(_p + length)
        , _reserveBudget(length) {}

    // Reads one value and leaves the cursor just behind it, which lets applyPatch() find where the
    // next element starts. After a failure `out` may hold a partly built value and `error` has the
    // reason.
    bool value(Json& out, int depth) {
        if (depth > kMaxDepth)
            return _fail("value nested too deeply");
        std::uint8_t tag;
        if (!_u8(tag))
            return false;
        switch (tag) {
        case BoxCodec::TagNull:
            out = nullptr;
            return true;
        case BoxCodec::TagInt: {
            double d;
            // The payload is a double, as encode() wrote it; _integer() picks the JSON number type
            // that can hold it.
            return _f64(d) && _integer(d, out);
        }
        case BoxCodec::TagDouble: {
            double d;
            if (!_f64(d))
                return false;
            out = d;
            return true;
        }
        case BoxCodec::TagBool: {
            std::uint8_t b;
            if (!_u8(b))
                return false;
            out = b != 0;
            return true;
        }
        case BoxCodec::TagString:
            out = Json::value_t::string;
            return _text(out.get_ref<std::string&>());
        case BoxCodec::TagMap:
            return _map(out, depth);
        default:
            if (_isList(tag))
                return _list(tag, out, depth);
            // The payload's length follows from the tag, so with an unknown tag there is no way to
            // find the end of the value and go on.
            return _fail(QStringLiteral("unknown value tag %1").arg(tag));
        }
    }

    // Moves past one value, checking it as value() does (the same reasons), without building it.
    bool skip(int depth) {
        if (depth > kMaxDepth)
            return _fail(QStringLiteral("value nested too deeply"));
        std::uint8_t tag;
        if (!_u8(tag))
            return false;
        switch (tag) {
        case BoxCodec::TagNull:
            return true;
        case BoxCodec::TagInt:
        case BoxCodec::TagDouble:
            // Eight bytes of a number cannot be malformed in themselves, so having them is the
            // whole check.
            return _advance(8);
        case BoxCodec::TagBool:
            return _advance(1);
        case BoxCodec::TagString:
            return _skipText();
        case BoxCodec::TagMap:
            return _skipMap(depth);
        default:
            if (_isList(tag))
                return _skipList(tag, depth);
            return _fail(QStringLiteral("unknown value tag %1").arg(tag));
        }
    }

    // As value(out, 0); a list of at least twice `sliceBytes` is decoded in slices of about that
    // many bytes side by side. One pass over the list first checks every element (without building
    // anything) and notes where each slice starts, so that a damaged list is refused for the same
    // reason and nothing is decoded of it; the list is then sized once and each slice fills its own
    // elements on whichever thread takes it.
    bool valueInSlices(Json& out, std::size_t sliceBytes) {
        // At least 1, so that the next test sends a range of 0 or 1 bytes to value() before `*_p`
        // is read; an empty range has no first byte to look at.
        sliceBytes = std::max<std::size_t>(sliceBytes, 1);
        if (remaining() / 2 < sliceBytes || *_p != BoxCodec::TagList)
            return value(out, 0);
        ++_p;
        quint32 n;
        // One byte is the least an element can take, its tag alone.
        if (!_count(n, 1))
            return false;
        struct Slice {
            const unsigned char* begin;
            quint32 first;
        };
        std::vector<Slice> slices;
        for (quint32 i = 0; i < n; ++i) {
            // A slice is closed at the first element boundary at or past `sliceBytes`. With 100
            // bytes and elements of 40, the slices start at elements 0, 3 and 6: after three
            // elements 120 bytes have been passed.
            if (slices.empty() || static_cast<std::size_t>(_p - slices.back().begin) >= sliceBytes)
                slices.push_back({_p, i});
            // Depth 1, the depth at which value() would read the elements of an outermost list, so
            // both ways refuse the same nesting.
            if (!skip(1))
                return false;
        }
        // An end mark: every slice reads up to the start of the following entry, and the last one
        // up to the end of the list. For an empty list it is the sole entry, and no slice is run.
        slices.push_back({_p, n});
        out = Json::value_t::array;
        auto& array = out.get_ref<Json::array_t&>();
        // Sized before the slices start, because they write to the elements from several threads
        // and the array must not move meanwhile. Slices cover separate index ranges, so the
        // elements need no lock.
        array.resize(n);
        std::mutex failure;
        forEachIndex(slices.size() - 1, [&](std::size_t index) {
            const Slice from = slices[index];
            const Slice to = slices[index + 1];
            // Every slice has its own cursor, error and reserve budget; the threads share just the
            // array and, under the mutex, the outer `error`.
            Decoder slice(reinterpret_cast<const char*>(from.begin),
                          static_cast<std::size_t>(to.begin - from.begin));
            for (quint32 i = from.first; i < to.first; ++i)
                if (!slice.value(array[i], 1)) {
                    // Not met after the checking pass; kept so that a slice never hides a failure.
                    std::lock_guard lock(failure);
                    error = slice.error;
                    return;
                }
        });
        return error.isEmpty();
    }

    QString error;
    // Bytes not read yet.
    std::size_t remaining() const { return static_cast<std::size_t>(_end - _p); }

private:
    // Answers false so that a check can record its reason and return in one statement.
    bool _fail(const QString& reason) {
        error = reason;
        return false;
    }
    // Compares with the bytes left instead of moving `_p` first, since a damaged length could
    // otherwise carry the pointer past the range. Reads rely on `_p` never passing `_end`.
    bool _need(std::size_t n) {
        if (static_cast<std::size_t>(_end - _p) < n)
            return _fail(QStringLiteral("value runs past the end of its frame"));
        return true;
    }
    bool _u8(std::uint8_t& v) {
        if (!_need(1))
            return false;
        v = *_p++;
        return true;
    }
    bool _u32(quint32& v) {
        if (!_need(4))
            return false;
        v = qFromLittleEndian<quint32>(_p);
        _p += 4;
        return true;
    }
    bool _f64(double& v) {
        if (!_need(8))
            return false;
        v = qFromLittleEndian<double>(_p);
        _p += 8;
        return true;
    }
    // Reads a length and the text without a tag: value() has consumed the tag already, and the
    // elements of a string list have none.
    bool _text(std::string& s) {
        quint32 n;
        if (!_u32(n) || !_need(n))
            return false;
        s.assign(reinterpret_cast<const char*>(_p), n);
        _p += n;
        return true;
    }
    bool _advance(std::size_t n) {
        if (!_need(n))
            return false;
        _p += n;
        return true;
    }
    bool _skipText() {
        quint32 n;
        return _u32(n) && _advance(n);
    }
    // Accepts and refuses the same lists as _list(), which valueInSlices() depends on when it
    // checks a list before decoding it.
    bool _skipList(std::uint8_t tag, int depth) {
        const std::size_t elementSize = _elementSize(tag);
        quint32 n;
        if (!_count(n, elementSize))
            return false;
        switch (tag) {
        case BoxCodec::TagByteList:
        case BoxCodec::TagBoolList:
        case BoxCodec::TagIntList:
        case BoxCodec::TagDoubleList:
            // The count was checked against the bytes left.
            _p += static_cast<std::size_t>(n) * elementSize;
            return true;
        case BoxCodec::TagStringList:
            // The elements are a length and bytes each, so their total size is known only by
            // walking them.
            for (quint32 i = 0; i < n; ++i)
                if (!_skipText())
                    return false;
            return true;
        default:
            for (quint32 i = 0; i < n; ++i)
                if (!skip(depth + 1))
                    return false;
            return true;
        }
    }
    bool _skipMap(int depth) {
        quint32 n;
        if (!_count(n, kMinMapEntrySize))
            return false;
        for (quint32 i = 0; i < n; ++i) {
            std::uint8_t keyTag;
            if (!_u8(keyTag))
                return false;
            if (keyTag != BoxCodec::TagString)
                return _fail(QStringLiteral("map key is not text"));
            if (!_skipText() || !skip(depth + 1))
                return false;
        }
        return true;
    }
    // Relies on the list tags being consecutive numbers from TagByteList to TagList. A tag in that
    // range without a case of its own is read as a list of tagged elements.
    static bool _isList(std::uint8_t tag) { return tag >= BoxCodec::TagByteList && tag <= BoxCodec::TagList; }
    // The fewest bytes an element can take: 8 for a number, 4 for the length of an untagged
    // string, otherwise 1. For the byte, boolean, integer and double lists it is also the exact
    // size, which _skipList() uses to jump over them.
    static std::size_t _elementSize(std::uint8_t tag) {
        return tag == BoxCodec::TagIntList || tag == BoxCodec::TagDoubleList ? 8
               : tag == BoxCodec::TagStringList                              ? 4
                                                                             : 1;
    }
    bool _integer(double d, Json& out) {
        constexpr double two63 = 9223372036854775808.0;
        // The upper bound is strict because 2^63 itself does not fit a signed 64-bit integer, and
        // converting a double outside the target's range is undefined. So 2^63 goes on to the
        // unsigned branch, and 2^64 to the last one. NaN fails every comparison and also ends
        // there.
        if (d >= -two63 && d < two63) {
            out = static_cast<std::int64_t>(d);
            return true;
        }
        if (d >= 0 && d < 2 * two63) {
            out = static_cast<std::uint64_t>(d);
            return true;
        }
        // Beyond the 64-bit range (2^64 is what the writer makes of the largest unsigned
        // integers): kept as the number it is rather than refused.
        out = d;
        return true;
    }
    // A count is bounded by the bytes left, so a damaged count cannot reserve huge memory.
    bool _count(quint32& n, std::size_t minElementSize) {
        if (!_u32(n))
            return false;
        // Divides the bytes left rather than multiplying the count, so nothing can overflow. With
        // 20 bytes left and 8 per element, 2 elements may still fit and a count of 3 is refused.
        if (static_cast<std::size_t>(_end - _p) / minElementSize < n)
            return _fail(QStringLiteral("value runs past the end of its frame"));
        return true;
    }
    bool _list(std::uint8_t tag, Json& out, int depth) {
        const std::size_t elementSize = _elementSize(tag);
        quint32 n;
        if (!_count(n, elementSize))
            return false;
        out = Json::value_t::array;
        auto& array = out.get_ref<Json::array_t&>();
        // May reserve fewer than `n` places when the budget runs low; the array then grows as
        // elements are appended.
        array.reserve(_grant(n, elementSize));
        for (quint32 i = 0; i < n; ++i) {
            Json& element = array.emplace_back();
            bool ok = true;
            switch (tag) {
            case BoxCodec::TagByteList:
                // Read without a check of its own: _count() has made sure that `n` bytes are left,
                // and these elements take one each. The same holds for the booleans below.
                element = static_cast<std::int64_t>(*_p++);
                break;
            case BoxCodec::TagIntList: {
                double d;
                ok = _f64(d) && _integer(d, element);
                break;
            }
            case BoxCodec::TagDoubleList: {
                double d = 0;
                ok = _f64(d);
                element = d;
                break;
            }
            case BoxCodec::TagBoolList:
                element = *_p++ != 0;
                break;
            case BoxCodec::TagStringList:
                element = Json::value_t::string;
                ok = _text(element.get_ref<std::string&>());
                break;
            default:
                // Elements of the general list carry tags and may be lists or maps themselves,
                // hence the deeper level.
                ok = value(element, depth + 1);
                break;
            }
            if (!ok)
                return false;
        }
        return true;
    }
    bool _map(Json& out, int depth) {
        quint32 n;
        // Checked against the smallest entry there can be, an empty key with a null value.
        if (!_count(n, kMinMapEntrySize))
            return false;
        out = Json::value_t::object;
        auto& object = out.get_ref<Json::object_t&>();
        // ordered_map is a vector of pairs; append directly and only look for a repeated key when
        // one could exist (keys are unique in what this client writes).
        auto& entries =
            static_cast<std::vector<Json::object_t::value_type, Json::object_t::allocator_type>&>(object);
        entries.reserve(_grant(n, kMinMapEntrySize));
        // Keys are unique in what this client writes; a repeated key still replaces the earlier
        // value. Records are small, so a linear look-up beats a hash here; big maps use a hash.
        std::unordered_map<std::string_view, std::size_t> seen;
        const bool hashed = n > 64;
        if (hashed)
            seen.reserve(std::min<std::size_t>(n, entries.capacity()));
        for (quint32 i = 0; i < n; ++i) {
            std::uint8_t keyTag;
            quint32 keyLength;
            if (!_u8(keyTag))
                return false;
            if (keyTag != BoxCodec::TagString)
                return _fail(QStringLiteral("map key is not text"));
            if (!_u32(keyLength) || !_need(keyLength))
                return false;
            const std::string_view key(reinterpret_cast<const char*>(_p), keyLength);
            _p += keyLength;
            Json* target = nullptr;
            if (hashed) {
                if (auto it = seen.find(key); it != seen.end())
                    target = &entries[it->second].second;
            } else {
                for (auto& entry : entries)
                    if (entry.first == key) {
                        target = &entry.second;
                        break;
                    }
            }
            // A new key gets an empty value that is then decoded in place, so nested values are
            // not copied. A repeated key keeps its first position in the map and takes the later
            // value.
            if (!target) {
                target = &entries
                              .emplace_back(std::piecewise_construct, std::forward_as_tuple(key),
                                            std::forward_as_tuple())
                              .second;
                if (hashed)
                    seen.emplace(entries.back().first, entries.size() - 1);
            }
            if (!value(*target, depth + 1))
                return false;
        }
        return true;
    }

    // Room reserved ahead for a count comes from one budget of bytes for the whole value: the
    // elements of a real value take their bytes once, so its counts never need more than the frame
    // has, while nested damaged counts cannot each reserve for the whole rest of the frame.
    std::size_t _grant(quint32 n, std::size_t minElementSize) {
        // For example, in a value of 1000 bytes a list claiming 900 one-byte elements is granted
        // 900, leaving 100. A nested list that claims 800 then reserves 100, however plausible its
        // count looks against the bytes left.
        const std::size_t granted = std::min<std::size_t>(n, _reserveBudget / minElementSize);
        _reserveBudget -= granted * minElementSize;
        return granted;
    }

    const unsigned char* _p;
    const unsigned char* _end;
    // Counted in encoded bytes, not in the memory the elements take; it starts at the length of
    // the range and only shrinks.
    std::size_t _reserveBudget;
};

} // namespace

// Appends the bare value, without key, length or checksum. On failure `out` is cut back, so
// whatever the caller had gathered before stays usable.
bool BoxCodec::appendValue(std::string& out, const Json& value, QString* error) {
    const auto start = out.size();
    if (!encode(out, value, 0, error)) {
        out.resize(start);
        return false;
    }
    return true;
}

// Measures without encoding and stops once the limit is met, so a huge value costs little. With a
// limit of 65536, a long list of numbers is left after 7282 elements: 5 + 7282 × 9 = 65543.
bool BoxCodec::encodedSizeReaches(const Json& value, std::size_t limit) {
    std::size_t total = 0;
    return sizeReaches(value, total, limit, 0);
}

namespace {

// Starts a frame at the end of `out`: a length to fill in and the key.
bool beginFrame(std::string& out, const BoxKey& key, QString* error) {
    // The length is not known until the value is encoded, so four bytes are held for endFrame() to
    // fill in.
    putU32(out, 0);
    if (const auto* i = std::get_if<quint32>(&key)) {
        // Kind 0 is an integer key of four bytes, kind 1 a text key with a one-byte length.
        // decodeKey() reads the same layout.
        putU8(out, 0);
        putU32(out, *i);
        return true;
    }
    const auto& s = std::get<std::string>(key);
    // The length is stored in a single byte and counts bytes, not characters.
    if (s.size() > BoxCodec::kMaxTextKeyLength) {
        if (error)
            *error = QStringLiteral("key longer than 255 bytes");
        return false;
    }
    putU8(out, 1);
    putU8(out, static_cast<std::uint8_t>(s.size()));
    out.append(s);
    return true;
}

// Fills in the length of the frame begun at `start` and appends its checksum.
bool endFrame(std::string& out, std::size_t start, QString* error) {
    // The length counts the whole frame: its own four bytes, which are in `out` already, and the
    // four of the checksum still to come. Integer key 7 with a null value has 4 + 5 + 1 = 10 bytes
    // so far, which makes a length of 14.
    const std::size_t length = out.size() - start + 4;
    if (length > std::numeric_limits<quint32>::max()) {
        if (error)
            *error = QStringLiteral("value too large for a box");
        return false;
    }
    // Must come before the checksum, which covers the length field as well; in the example of 14
    // bytes it is taken over the first 10.
    qToLittleEndian(static_cast<quint32>(length), out.data() + start);
    putU32(out, BoxCodec::crc32(out.data() + start, length - 4));
    return true;
}

} // namespace

// A null pointer as `value` makes a frame of the key alone, which differs from a JSON null,
// written as a tag byte. The steps run in order and stop at the first failure, and frames already
// in `out` are kept.
bool BoxCodec::appendFrame(std::string& out, const BoxKey& key, const Json* value, QString* error) {
    const auto start = out.size();
    if (!beginFrame(out, key, error) || (value && !encode(out, *value, 0, error)) ||
        !endFrame(out, start, error)) {
        out.resize(start);
        return false;
    }
    return true;
}

// The patch follows the key where a value would stand: a tag, the size of the list, the number of
// elements, then a position and an encoded value for each. The elements are taken from `list`, the
// new state, and the size is stored so that applyPatch() can refuse a list of another size.
bool BoxCodec::appendPatchFrame(std::string& out, const BoxKey& key, const Json& list,
                                const std::vector<std::size_t>& positions, QString* error) {
    const auto start = out.size();
    // An empty reason means that the failing step has already put its own into `error`, which must
    // not be overwritten.
    const auto refuse = [&](const QString& reason) {
        out.resize(start);
        if (error && !reason.isEmpty())
            *error = reason;
        return false;
    };
    if (!list.is_array())
        return refuse(QStringLiteral("only a list can be patched"));
    if (!beginFrame(out, key, error))
        return refuse({});
    putU8(out, TagListPatch);
    if (!putLength(out, list.size(), error) || !putLength(out, positions.size(), error))
        return refuse({});
    std::size_t previous = 0;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        const std::size_t position = positions[i];
        // Positions must rise strictly: {2, 5} is accepted, {5, 2} and {2, 2} are refused. The `i
        // > 0` lets the first one be 0, the starting value of `previous`.
        if (position >= list.size() || (i > 0 && position <= previous))
            return refuse(QStringLiteral("patch positions out of order or beyond the list"));
        previous = position;
        // The cast loses nothing: the position is below the list's size, which putLength() has
        // found to fit 32 bits.
        putU32(out, static_cast<quint32>(position));
        // Depth 1, as if the whole list were written, so a patch cannot bring in an element that
        // is nested too deeply for the full list.
        if (!encode(out, list[position], 1, error))
            return refuse({});
    }
    if (!endFrame(out, start, error))
        return refuse({});
    return true;
}

// Expects the bytes after the key. Just the tag is looked at; applyPatch() checks the rest.
bool BoxCodec::isPatch(const char* data, std::size_t length) {
    return length > 0 && static_cast<std::uint8_t>(data[0]) == TagListPatch;
}

bool BoxCodec::applyPatch(const char* data, std::size_t length, Json& list, QString* error) {
    const auto refuse = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // Nine bytes are the fixed start: the tag and two 32-bit numbers. A patch of one boolean takes
    // 9 + 4 + 2 = 15.
    if (!isPatch(data, length) || length < 9)
        return refuse(QStringLiteral("not a patch"));
    const quint32 size = qFromLittleEndian<quint32>(data + 1);
    const quint32 count = qFromLittleEndian<quint32>(data + 5);
    if (!list.is_array() || list.size() != size)
        return refuse(QStringLiteral("the patch does not fit the stored list"));
    // Decoded whole before anything changes, so that a damaged patch leaves the list as it was.
    std::vector<std::pair<quint32, Json>> elements;
    const char* p = data + 9;
    const char* end = data + length;
    // `count` comes from the file and nothing is reserved for it, so a damaged large count simply
    // runs out of bytes and is refused.
    for (quint32 i = 0; i < count; ++i) {
        // Four bytes of position and at least the tag of a value.
        if (end - p < 5)
            return refuse(QStringLiteral("value runs past the end of its frame"));
        const quint32 position = qFromLittleEndian<quint32>(p);
        p += 4;
        if (position >= size || (!elements.empty() && position <= elements.back().first))
            return refuse(QStringLiteral("patch positions out of order or beyond the list"));
        // Elements have no length of their own, so the decoder gets everything up to the end of
        // the patch and the bytes it leaves show where the next position begins.
        Decoder decoder(p, static_cast<std::size_t>(end - p));
        Json element;
        if (!decoder.value(element, 1))
            return refuse(decoder.error);
        p = end - decoder.remaining();
        elements.emplace_back(position, std::move(element));
    }
    // Leftover bytes mean that the count and the content disagree, so the patch is refused as a
    // whole.
    if (p != end)
        return refuse(QStringLiteral("bytes after the patch"));
    for (auto& [position, element] : elements)
        list[position] = std::move(element);
    return true;
}

// The checksum of one whole range: starts from zlib's initial value and lets crc32Continue() do
// the work.
quint32 BoxCodec::crc32(const char* data, std::size_t length) {
    return crc32Continue(static_cast<quint32>(::crc32(0L, Z_NULL, 0)), data, length);
}

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// Tells crc32Continue() that the folding functions exist in this build; whether the processor can
// run them is asked at run time by canFold().
#define BOX_CRC32_FOLDING 1

// The target attribute allows these instructions in this function while the rest of the file is
// built for the plain processor, so it may run only after canFold() has answered true. The load is
// an unaligned one because the data can start at any address.
__attribute__((target("pclmul,sse4.1"))) inline __m128i crcLoad(const unsigned char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// `sum` carried over 128 bits and added to `next`.
__attribute__((target("pclmul,sse4.1"))) inline __m128i crcFold(__m128i sum, __m128i constants,
                                                                __m128i next) {
    // Multiplies the low halves with each other and the high halves with each other. XOR is the
    // addition of this arithmetic, so no carries arise and the order of the three terms does not
    // matter.
    const __m128i low = _mm_clmulepi64_si128(sum, constants, 0x00);
    const __m128i high = _mm_clmulepi64_si128(sum, constants, 0x11);
    return _mm_xor_si128(_mm_xor_si128(high, next), low);
}

// CRC-32 (the zlib one) of `length` bytes, at least 64 and a multiple of 16, by folding 64 bytes at
// a time with carry-less multiplication (Gopal et al., "Fast CRC Computation for Generic Polynomials
// Using PCLMULQDQ Instruction", Intel, 2009), then a Barrett reduction. `crc` and the answer are
// the inverted running values, as inside zlib.
__attribute__((target("pclmul,sse4.1"))) quint32 foldedCrc32(quint32 crc, const unsigned char* data,
                                                             std::size_t length) {
    // Aligned to 16 bytes because _mm_load_si128, used for the constants below, requires it.
    alignas(16) static const std::uint64_t k1k2[] = {0x0154442bd4, 0x01c6e41596};
    alignas(16) static const std::uint64_t k3k4[] = {0x01751997d0, 0x00ccaa009e};
    alignas(16) static const std::uint64_t k5k0[] = {0x0163cd6124, 0x0000000000};
    alignas(16) static const std::uint64_t poly[] = {0x01db710641, 0x01f7011641};

    __m128i x1 = crcLoad(data);
    __m128i x2 = crcLoad(data + 16);
    __m128i x3 = crcLoad(data + 32);
    __m128i x4 = crcLoad(data + 48);
    // Mixing the running value into the first 32 bits continues an earlier sum, so data may be
    // summed in pieces.
    x1 = _mm_xor_si128(x1, _mm_cvtsi32_si128(static_cast<int>(crc)));
    __m128i x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k1k2));
    data += 64;
    length -= 64;
    while (length >= 64) {
        // The low products are taken first because the lines after them overwrite x1 to x4 with
        // the high products. The four lanes do not depend on one another, so the processor can
        // work on them side by side.
        const __m128i x5 = _mm_clmulepi64_si128(x1, x0, 0x00);
        const __m128i x6 = _mm_clmulepi64_si128(x2, x0, 0x00);
        const __m128i x7 = _mm_clmulepi64_si128(x3, x0, 0x00);
        const __m128i x8 = _mm_clmulepi64_si128(x4, x0, 0x00);
        x1 = _mm_clmulepi64_si128(x1, x0, 0x11);
        x2 = _mm_clmulepi64_si128(x2, x0, 0x11);
        x3 = _mm_clmulepi64_si128(x3, x0, 0x11);
        x4 = _mm_clmulepi64_si128(x4, x0, 0x11);
        x1 = _mm_xor_si128(_mm_xor_si128(x1, x5), crcLoad(data));
        x2 = _mm_xor_si128(_mm_xor_si128(x2, x6), crcLoad(data + 16));
        x3 = _mm_xor_si128(_mm_xor_si128(x3, x7), crcLoad(data + 32));
        x4 = _mm_xor_si128(_mm_xor_si128(x4, x8), crcLoad(data + 48));
        data += 64;
        length -= 64;
    }
    // Fold the four into one.
    x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(k3k4));
    // The lanes are joined in the order of the data, x1 being the earliest; another order would
    // give another checksum.
    x1 = crcFold(x1, x0, x2);
    x1 = crcFold(x1, x0, x3);
    x1 = crcFold(x1, x0, x4);
    // Takes the blocks of 16 left after the wide loop. Of 112 bytes, 64 are loaded at the start
    // and the remaining 48 take three rounds here.
    while (length >= 16) {
        x1 = crcFold(x1, x0, crcLoad(data));
        data += 16;
        length -= 16;
    }
    // 128 bits to 64.
    x2 = _mm_clmulepi64_si128(x1, x0, 0x10);
    // Keeps the low 32 bits of each 64-bit half; used here and twice in the reduction below.
    x3 = _mm_setr_epi32(~0, 0, ~0, 0);
    x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), x2);
    x0 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(k5k0));
    x2 = _mm_srli_si128(x1, 4);
    x1 = _mm_and_si128(x1, x3);
    x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, x0, 0x00), x2);
    // Barrett reduction to 32 bits.
    x0 = _mm_load_si128(reinterpret_cast<const __m128i*>(poly));
    x2 = _mm_and_si128(x1, x3);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x10);
    x2 = _mm_and_si128(x2, x3);
    x2 = _mm_clmulepi64_si128(x2, x0, 0x00);
    x1 = _mm_xor_si128(x1, x2);
    // The result stands in the second 32-bit element, still inverted; the caller turns it back.
    return static_cast<quint32>(_mm_extract_epi32(x1, 1));
}

bool canFold() {
    // Asked once and remembered; the initialisation of a local static is also sound when several
    // threads arrive first together.
    static const bool supported = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
    return supported;
}
#endif

} // namespace

// Extends `crc`, the sum of the bytes before, over `length` more bytes; with none it answers `crc`
// unchanged.
quint32 BoxCodec::crc32Continue(quint32 crc, const char* data, std::size_t length) {
#ifdef BOX_CRC32_FOLDING
    // zlib's own sums about 3.5 GB/s here, the folding several times that.
    if (length >= 64 && canFold()) {
        // Rounded down to a multiple of 16, as the folding needs: of 100 bytes it takes 96 and
        // zlib sums the last 4.
        const std::size_t folded = length & ~std::size_t(15);
        // zlib hands out its sums inverted compared with the running value inside, so the value is
        // inverted on the way in and again on the way out. Without both, the result would not
        // match zlib's.
        crc = ~foldedCrc32(~crc, reinterpret_cast<const unsigned char*>(data), folded);
        data += folded;
        length -= folded;
    }
#endif
    uLong sum = crc;
    while (length > 0) {
        // zlib takes the length as a uInt, which can be narrower than size_t, so long data goes in
        // pieces of at most 2^30 bytes.
        const auto chunk = static_cast<uInt>(std::min<std::size_t>(length, 1u << 30));
        sum = ::crc32(sum, reinterpret_cast<const Bytef*>(data), chunk);
        data += chunk;
        length -= chunk;
    }
    return static_cast<quint32>(sum);
}

// Gives the checksum of two adjoining ranges from their separate sums, without reading the bytes
// again. `secondLength` is the length of the later range; the order of the two sums matters.
quint32 BoxCodec::crc32Combine(quint32 first, quint32 second, std::size_t secondLength) {
    return static_cast<quint32>(::crc32_combine(first, second, static_cast<z_off_t>(secondLength)));
}

// Answers how many bytes the key took, which is where the value starts, or 0 when the bytes hold
// no complete key; `key` is then left as it was. An integer key takes 5 bytes and the text "ab" 4.
// An empty text key takes 2, so it cannot be confused with a failure.
std::size_t BoxCodec::decodeKey(const char* data, std::size_t length, BoxKey& key) {
    if (length < 1)
        return 0;
    const auto kind = static_cast<std::uint8_t>(data[0]);
    if (kind == 0) {
        if (length < 5)
            return 0;
        key = qFromLittleEndian<quint32>(data + 1);
        return 5;
    }
    if (kind == 1) {
        if (length < 2)
            return 0;
        const auto n = static_cast<std::uint8_t>(data[1]);
        // The length byte may promise more than there is, so it is checked before the text is
        // copied.
        if (length < 2u + n)
            return 0;
        key = std::string(data + 2, n);
        return 2u + n;
    }
    return 0;
}

// On failure `value` may hold the part decoded so far and should not be used.
bool BoxCodec::decodeValue(const char* data, std::size_t length, Json& value, QString* error) {
    Decoder decoder(data, length);
    if (decoder.value(value, 0))
        return true;
    if (error)
        *error = decoder.error;
    return false;
}

// Gives the same value as decodeValue(); a range that is too short for two slices, or is not a
// general list, is decoded on the calling thread.
bool BoxCodec::decodeValueInSlices(const char* data, std::size_t length, Json& value, QString* error,
                                   std::size_t sliceBytes) {
    Decoder decoder(data, length);
    if (decoder.valueInSlices(value, sliceBytes))
        return true;
    if (error)
        *error = decoder.error;
    return false;
}

// Text for people, not an identity: the integer key 7 and the text key "7" both give "7".
QString BoxCodec::keyText(const BoxKey& key) {
    if (const auto* i = std::get_if<quint32>(&key))
        return QString::number(*i);
    return QString::fromStdString(std::get<std::string>(key));
}
