#include "core/utils/DisplayText.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char16_t kFsi = 0x2068;
constexpr char16_t kPdi = 0x2069;
constexpr char16_t kLre = 0x202A;
constexpr char16_t kRle = 0x202B;
constexpr char16_t kLro = 0x202D;
constexpr char16_t kRlo = 0x202E;
constexpr char16_t kZwsp = 0x200B;

bool isLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x0085 || c == 0x2028 || c == 0x2029;
}

// Control characters other than line breaks: shown as a space.
bool isControl(char16_t c) {
    return (c < 0x20 || (c >= 0x7F && c < 0xA0)) && !isLineBreak(c);
}

// The explicit direction formatting characters: marks, embeddings, overrides, isolates.
bool isBidiControl(char16_t c) {
    return c == 0x200E || c == 0x200F || c == 0x061C || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2066 && c <= 0x2069);
}

bool isIsolateStart(char16_t c) {
    return c >= 0x2066 && c <= 0x2068;
}

enum class Lines { keep, join };
enum class Overrides { keep, asEmbeddings };

// `text` wrapped as an isolate of its own (U+2068 … U+2069) with its own isolates balanced; line
// breaks and control characters become spaces when `lines` joins them, and overrides become
// embeddings when asked.
QString shownAsIsolate(const QString& text, Lines lines, Overrides overrides) {
    QString out;
    out.reserve(text.size() + 8);
    out += QChar(kFsi);
    int open = 0; // isolates opened inside the text and not yet closed
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        char16_t c = text.at(i).unicode();
        if (lines == Lines::join && (isLineBreak(c) || isControl(c))) {
            if (c == u'\r' && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1Char(' ');
            continue;
        }
        if (overrides == Overrides::asEmbeddings && (c == kLro || c == kRlo))
            c = c == kLro ? kLre : kRle;
        if (isIsolateStart(c)) {
            ++open;
        } else if (c == kPdi) {
            // A closing mark with nothing open inside the text would close the wrapper.
            if (open == 0)
                continue;
            --open;
        }
        out += QChar(c);
    }
    for (; open > 0; --open)
        out += QChar(kPdi);
    out += QChar(kPdi);
    return out;
}

} // namespace

QString DisplayText::excerpt(const QString& text, qsizetype maxChars, int maxLines) {
    const qsizetype size = text.size();
    const qsizetype limit = qMin(size, qMax<qsizetype>(0, maxChars));
    int lines = 1;
    qsizetype cut = -1;
    for (qsizetype i = 0; i < limit; ++i) {
        const char16_t c = text.at(i).unicode();
        if (!isLineBreak(c))
            continue;
        const qsizetype start = i;
        if (c == u'\r' && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        // A break that ends the text starts no line.
        if (++lines > maxLines && i + 1 < size) {
            cut = start;
            break;
        }
    }
    if (cut < 0) {
        if (size <= limit)
            return text;
        cut = limit;
    }
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    QString out = text.left(cut);
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out + QChar(0x2026);
}

QString DisplayText::isolated(const QString& text) {
    if (std::none_of(text.cbegin(), text.cend(), [](QChar ch) { return isBidiControl(ch.unicode()); }))
        return text;
    return shownAsIsolate(text, Lines::keep, Overrides::asEmbeddings);
}

QString DisplayText::contained(const QString& text) {
    if (std::none_of(text.cbegin(), text.cend(), [](QChar ch) { return isBidiControl(ch.unicode()); }))
        return text;
    // Each isolate's closing mark, found as the text is read: the nearest one opened and not closed.
    const qsizetype size = text.size();
    std::vector<bool> whole(static_cast<std::size_t>(size), false);
    std::vector<qsizetype> open;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (isIsolateStart(c)) {
            open.push_back(i);
        } else if (c == kPdi && !open.empty()) {
            whole[static_cast<std::size_t>(open.back())] = true;
            whole[static_cast<std::size_t>(i)] = true;
            open.pop_back();
        }
    }
    QString out;
    out.reserve(size);
    int depth = 0; // whole isolates around the character
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (isIsolateStart(c) || c == kPdi) {
            if (!whole[static_cast<std::size_t>(i)])
                continue;
            depth += c == kPdi ? -1 : 1;
        } else if (depth == 0 && isBidiControl(c) && c != 0x200E && c != 0x200F && c != 0x061C) {
            // An embedding, override or their closing mark outside any isolate; marks stay.
            continue;
        }
        out += QChar(c);
    }
    return out;
}

QString DisplayText::breakable(const QString& text, int chunk) {
    if (chunk <= 0 || text.size() <= chunk)
        return text;
    QString out;
    out.reserve(text.size() + text.size() / chunk + 1);
    int run = 0;
    for (const QChar ch : text) {
        // A space or a line break is a break opportunity of its own.
        if (ch.isSpace() || ch.unicode() == kZwsp) {
            run = 0;
        } else if (run >= chunk && !ch.isLowSurrogate() && !ch.isMark()) {
            out += QChar(kZwsp);
            run = 0;
        }
        out += ch;
        if (!ch.isSpace() && ch.unicode() != kZwsp)
            ++run;
    }
    return out;
}

QString DisplayText::oneLine(const QString& text) {
    bool bidi = false;
    bool breaks = false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        bidi = bidi || isBidiControl(c);
        breaks = breaks || isLineBreak(c) || isControl(c);
    }
    if (!bidi && !breaks)
        return text;
    if (!bidi)
        return shownAsIsolate(text, Lines::join, Overrides::keep).mid(1).chopped(1);
    return shownAsIsolate(text, Lines::join, Overrides::keep);
}

QString DisplayText::cellText(std::string_view utf8) {
    // A UTF-8 character takes at most four bytes, and at most two UTF-16 units.
    const std::size_t most = static_cast<std::size_t>(cellChars + 1) * 4;
    if (utf8.size() <= most)
        return cellText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    std::size_t cut = most;
    // Never inside a character: back up to the byte that starts one.
    while (cut > 0 && (static_cast<unsigned char>(utf8[cut]) & 0xC0) == 0x80)
        --cut;
    return cellText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(cut)));
}

QString DisplayText::cellText(const QString& text) {
    qsizetype cut = cellChars + 1;
    if (text.size() <= cut)
        return text;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut);
}
