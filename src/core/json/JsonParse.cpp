#include "core/json/JsonParse.h"

#include "core/utils/ParallelSlices.h"

#include <QThread>
#include <QThreadPool>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// Builds the tree as Json::parse does, and stops the parse at a list or object deeper than the
// limit; the parser itself keeps its nesting on the heap.
class BoundedTreeBuilder final {
public:
    BoundedTreeBuilder(Json& result, int maxDepth)
        : _tree(result, false)
        , _maxDepth(maxDepth) {}

    bool null() { return _tree.null(); }
    bool boolean(bool value) { return _tree.boolean(value); }
    bool number_integer(Json::number_integer_t value) { return _tree.number_integer(value); }
    bool number_unsigned(Json::number_unsigned_t value) { return _tree.number_unsigned(value); }
    bool number_float(Json::number_float_t value, const Json::string_t& text) {
        return _tree.number_float(value, text);
    }
    bool string(Json::string_t& value) { return _tree.string(value); }
    bool binary(Json::binary_t& value) { return _tree.binary(value); }
    bool start_object(std::size_t size) { return _enter() && _tree.start_object(size); }
    bool key(Json::string_t& name) { return _tree.key(name); }
    bool end_object() {
        --_depth;
        return _tree.end_object();
    }
    bool start_array(std::size_t size) { return _enter() && _tree.start_array(size); }
    bool end_array() {
        --_depth;
        return _tree.end_array();
    }
    template <typename Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        return _tree.parse_error(position, token, error);
    }
    // The text was not JSON, or nested too deeply.
    bool failed() const { return _tooDeep || _tree.is_errored(); }

private:
    bool _enter() {
        if (++_depth <= _maxDepth)
            return true;
        _tooDeep = true;
        return false;
    }

    nlohmann::detail::json_sax_dom_parser<Json> _tree;
    int _maxDepth;
    int _depth = 0;
    bool _tooDeep = false;
};

Json parseBounded(const char* first, const char* last, int maxDepth) {
    Json result;
    BoundedTreeBuilder builder(result, maxDepth);
    const bool parsed = Json::sax_parse(first, last, &builder, nlohmann::detail::input_format_t::json, true);
    if (!parsed || builder.failed())
        return Json(Json::value_t::discarded);
    return result;
}

constexpr std::size_t kNowhere = std::string_view::npos;

struct Span {
    std::size_t begin = 0;
    std::size_t end = 0;
};

// Where the list to split lies in a text, and each of its entries.
struct ListLayout {
    std::size_t open = 0;  // its '['
    std::size_t close = 0; // its ']'
    bool isWholeText = false;
    std::vector<Span> entries;
};

// Finds the bounds of JSON values without checking them: the parser checks every piece later, and a
// text whose layout is not plain is parsed whole.
class LayoutScanner {
public:
    explicit LayoutScanner(std::string_view text)
        : _text(text) {}

    std::optional<ListLayout> scan() const {
        std::size_t at = 0;
        if (_text.substr(0, 3) == "\xEF\xBB\xBF")
            at = 3;
        at = _skipSpace(at);
        ListLayout layout;
        if (_charAt(at) == '[') {
            layout.open = at;
            layout.isWholeText = true;
        } else if (_charAt(at) == '{') {
            const std::optional<std::size_t> data = _dataList(at);
            if (!data)
                return std::nullopt;
            layout.open = *data;
        } else {
            return std::nullopt;
        }
        if (!_readEntries(layout))
            return std::nullopt;
        // Anything after a whole-text list makes the text not JSON: the whole parse says so.
        if (layout.isWholeText && _skipSpace(layout.close + 1) != _text.size())
            return std::nullopt;
        return layout;
    }

private:
    char _charAt(std::size_t at) const { return at < _text.size() ? _text[at] : '\0'; }

    std::size_t _skipSpace(std::size_t at) const {
        while (at < _text.size()) {
            const char c = _text[at];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                break;
            ++at;
        }
        return at;
    }

    // After the string that opens at `at`.
    std::size_t _skipString(std::size_t at) const {
        const char* const first = _text.data();
        std::size_t from = at + 1;
        while (from < _text.size()) {
            const void* hit = std::memchr(first + from, '"', _text.size() - from);
            if (!hit)
                return kNowhere;
            const std::size_t quote = static_cast<const char*>(hit) - first;
            std::size_t backslashes = 0;
            while (quote - backslashes > at + 1 && first[quote - backslashes - 1] == '\\')
                ++backslashes;
            if (backslashes % 2 == 0)
                return quote + 1;
            from = quote + 1;
        }
        return kNowhere;
    }

    // After the value that starts at `at`: a string, a list or object with all it holds, or a word
    // or number.
    std::size_t _skipValue(std::size_t at) const {
        const char c = _charAt(at);
        if (c == '"')
            return _skipString(at);
        if (c == '[' || c == '{') {
            std::size_t depth = 0;
            while (at < _text.size()) {
                switch (_text[at]) {
                case '"':
                    at = _skipString(at);
                    if (at == kNowhere)
                        return kNowhere;
                    continue;
                case '[':
                case '{':
                    ++depth;
                    break;
                case ']':
                case '}':
                    if (--depth == 0)
                        return at + 1;
                    break;
                default:
                    break;
                }
                ++at;
            }
            return kNowhere;
        }
        const std::size_t start = at;
        while (at < _text.size() && !std::strchr(" \t\r\n,:[]{}\"", _text[at]))
            ++at;
        return at == start ? kNowhere : at;
    }

    // The '[' of the one "data" member of the object at `at`, when that member is a list.
    std::optional<std::size_t> _dataList(std::size_t at) const {
        std::optional<std::size_t> list;
        int dataMembers = 0;
        at = _skipSpace(at + 1);
        if (_charAt(at) == '}')
            return std::nullopt;
        for (;;) {
            if (_charAt(at) != '"')
                return std::nullopt;
            const std::size_t keyEnd = _skipString(at);
            if (keyEnd == kNowhere)
                return std::nullopt;
            const std::string_view key = _text.substr(at + 1, keyEnd - at - 2);
            // An escaped key may spell "data" too.
            if (key.find('\\') != std::string_view::npos)
                return std::nullopt;
            at = _skipSpace(keyEnd);
            if (_charAt(at) != ':')
                return std::nullopt;
            at = _skipSpace(at + 1);
            if (key == "data") {
                ++dataMembers;
                if (_charAt(at) == '[')
                    list = at;
            }
            at = _skipValue(at);
            if (at == kNowhere)
                return std::nullopt;
            at = _skipSpace(at);
            if (_charAt(at) == ',') {
                at = _skipSpace(at + 1);
                continue;
            }
            if (_charAt(at) == '}')
                break;
            return std::nullopt;
        }
        if (dataMembers != 1)
            return std::nullopt;
        return list;
    }

    bool _readEntries(ListLayout& layout) const {
        std::size_t at = _skipSpace(layout.open + 1);
        if (_charAt(at) == ']') {
            layout.close = at;
            return true;
        }
        for (;;) {
            const std::size_t end = _skipValue(at);
            if (end == kNowhere)
                return false;
            layout.entries.push_back({at, end});
            at = _skipSpace(end);
            if (_charAt(at) == ',') {
                at = _skipSpace(at + 1);
                continue;
            }
            if (_charAt(at) != ']')
                return false;
            layout.close = at;
            return true;
        }
    }

    std::string_view _text;
};

// The entries of a list, parsed piece by piece; each piece writes only its own results.
class PieceParse {
public:
    // Each entry may nest `entryDepth` levels.
    PieceParse(std::string_view text, std::vector<Span> entries, std::size_t pieceBytes, int entryDepth)
        : _text(text)
        , _entries(std::move(entries))
        , _entryDepth(entryDepth) {
        std::size_t first = 0;
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < _entries.size(); ++i) {
            bytes += _entries[i].end - _entries[i].begin;
            if (bytes >= pieceBytes || i + 1 == _entries.size()) {
                _pieces.push_back({first, i + 1});
                first = i + 1;
                bytes = 0;
            }
        }
        _parsed.resize(_pieces.size());
    }

    std::size_t pieceCount() const { return _pieces.size(); }

    void parsePiece(std::size_t piece) {
        if (_failed.load(std::memory_order_relaxed))
            return;
        const auto [first, last] = _pieces[piece];
        std::vector<Json>& parsed = _parsed[piece];
        parsed.reserve(last - first);
        for (std::size_t i = first; i < last; ++i) {
            const Span span = _entries[i];
            Json entry = parseBounded(_text.data() + span.begin, _text.data() + span.end, _entryDepth);
            if (entry.is_discarded()) {
                _failed = true;
                return;
            }
            parsed.push_back(std::move(entry));
        }
    }

    // The list, or nothing when an entry is not JSON.
    std::optional<Json> list() {
        if (_failed)
            return std::nullopt;
        Json list = Json::array();
        auto& entries = list.get_ref<Json::array_t&>();
        entries.reserve(_entries.size());
        for (std::vector<Json>& piece : _parsed)
            for (Json& entry : piece)
                entries.push_back(std::move(entry));
        return list;
    }

private:
    std::string_view _text;
    std::vector<Span> _entries;
    std::vector<std::pair<std::size_t, std::size_t>> _pieces;
    std::vector<std::vector<Json>> _parsed;
    int _entryDepth;
    std::atomic<bool> _failed{false};
};

// Two threads: more parse a sync's lists little faster, and slow the building of a page while a
// screen's own answer is parsed.
const int kParseThreads = std::min(2, std::max(1, QThread::idealThreadCount() / 2));

// The threads that parse pieces beside the caller; kept apart, since they run at a lower priority.
QThreadPool* parseHelpers() {
    static QThreadPool* pool = [] {
        auto* created = new QThreadPool;
        created->setMaxThreadCount(std::max(1, kParseThreads - 1));
        created->setObjectName(QStringLiteral("parse"));
        return created;
    }();
    return pool;
}

// A helper's share of the cores comes after a page being built: a sync's parse takes longer on a
// busy machine instead of holding the window.
void yieldToInteractiveThreads() {
    static thread_local bool lowered = false;
    if (lowered)
        return;
    lowered = true;
#ifdef Q_OS_LINUX
    // The nice value is each thread's own on Linux, where QThread's priorities do nothing.
    constexpr int kHelperNice = 8;
    setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), kHelperNice);
#else
    QThread::currentThread()->setPriority(QThread::LowPriority);
#endif
}

Json parseWhole(std::string_view text) {
    return parseJsonText(text);
}

} // namespace

Json parseJsonText(std::string_view text, int maxDepth) {
    return parseBounded(text.data(), text.data() + text.size(), maxDepth);
}

Json parseJson(std::string_view text, std::size_t pieceBytes, std::size_t* pieceCount) {
    if (pieceCount)
        *pieceCount = 0;
    pieceBytes = std::max<std::size_t>(pieceBytes, 1);
    if (text.size() < 2 * pieceBytes)
        return parseWhole(text);
    std::optional<ListLayout> layout = LayoutScanner(text).scan();
    if (!layout)
        return parseWhole(text);
    // The entries sit inside the list, which sits inside the object unless it is the whole text.
    const int entryDepth = kMaxJsonDepth - (layout->isWholeText ? 1 : 2);
    PieceParse pieces(text, std::move(layout->entries), pieceBytes, entryDepth);
    if (pieces.pieceCount() < 2)
        return parseWhole(text);
    // The helper yields to the user-interface and network threads.
    forEachIndex(
        pieces.pieceCount(),
        [&pieces, caller = QThread::currentThread()](std::size_t piece) {
            if (QThread::currentThread() != caller)
                yieldToInteractiveThreads();
            pieces.parsePiece(piece);
        },
        parseHelpers(), kParseThreads);

    std::optional<Json> list = pieces.list();
    if (!list)
        return parseWhole(text);
    if (layout->isWholeText) {
        if (pieceCount)
            *pieceCount = pieces.pieceCount();
        return std::move(*list);
    }

    // The object around the list, parsed with the list left empty; the list then takes its place.
    std::string outer;
    outer.reserve(layout->open + 1 + text.size() - layout->close);
    outer.append(text.substr(0, layout->open + 1));
    outer.append(text.substr(layout->close));
    Json object = parseWhole(outer);
    if (!object.is_object())
        return parseWhole(text);
    const auto data = object.find("data");
    if (data == object.end() || !data->is_array() || !data->empty())
        return parseWhole(text);
    *data = std::move(*list);
    if (pieceCount)
        *pieceCount = pieces.pieceCount();
    return object;
}
