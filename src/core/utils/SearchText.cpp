/*
 * Lower-cases text and collects record fields as UTF-8 for search keys, with a short path for
 * ASCII.
 */
#include "core/utils/SearchText.h"

namespace SearchText {

QString lower(QString text) {
    const qsizetype size = text.size();
    const QChar* in = text.constData();
    qsizetype first = -1;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = in[i].unicode();
        // Nothing has been written yet, so toLower() gets the text unchanged.
        if (c >= 0x80)
            return std::move(text).toLower();
        if (first < 0 && c >= u'A' && c <= u'Z')
            first = i;
    }
    if (first < 0)
        return text;
    // data() detaches a shared string, so it is called only once a capital was found; "abC" is
    // then rewritten from index 2.
    QChar* out = text.data();
    for (qsizetype i = first; i < size; ++i) {
        const char16_t c = out[i].unicode();
        if (c >= u'A' && c <= u'Z')
            out[i] = QChar(char16_t(c + (u'a' - u'A')));
    }
    return text;
}

bool isAscii(std::string_view text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    return true;
}

bool appendField(std::string& out, const Json& record, std::initializer_list<std::string_view> keys) {
    if (!record.is_object())
        return false;
    for (const std::string_view key : keys) {
        const auto it = record.find(std::string(key));
        // A null field falls through to the next key, while an empty string counts as set and ends
        // the loop with true.
        if (it == record.end() || it->is_null())
            continue;
        if (it->is_string())
            out += it->get_ref<const std::string&>();
        else
            out += it->dump();
        return true;
    }
    return false;
}

} // namespace SearchText
