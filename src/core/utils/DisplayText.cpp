#include "core/utils/DisplayText.h"

namespace {

constexpr char16_t kFsi = 0x2068;
constexpr char16_t kPdi = 0x2069;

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

    QString out;
    out.reserve(text.size() + 8);
    if (bidi)
        out += QChar(kFsi);
    int open = 0; // isolates opened inside the text and not yet closed
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text.at(i).unicode();
        if (isLineBreak(c) || isControl(c)) {
            if (c == u'\r' && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            out += QLatin1Char(' ');
            continue;
        }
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
    if (bidi) {
        for (; open > 0; --open)
            out += QChar(kPdi);
        out += QChar(kPdi);
    }
    return out;
}
