/*
 * Recovers what it can of a queued change from the raw bytes of its frame and words the message
 * about its loss. salvage() first tries to decode the frame as a whole, then falls back to
 * searching the bytes for six member names. what() and notice() work on the object it returns,
 * however it was got. They give every member they read an empty default, so an empty object still
 * yields a sentence.
 */
#include "core/storage/DamagedChange.h"

#include "core/json/Record.h"
#include "core/storage/BoxCodec.h"
#include "core/utils/AppDateUtils.h"

#include <QStringDecoder>
#include <QtEndian>

#include <array>
#include <optional>

namespace {

// The text value stored right after the map key `name`, when its bytes are whole UTF-8.
std::optional<std::string> textAfter(const std::string& bytes, const std::string& name) {
    // The pattern is the string tag, the name's length in four little-endian bytes and the name:
    // for "method" the tag, 06 00 00 00 and six letters. The length keeps a name from matching the
    // tail of a longer one.
    std::string pattern(1, char(BoxCodec::TagString));
    const auto size = static_cast<quint32>(name.size());
    char length[4];
    qToLittleEndian(size, length);
    pattern.append(length, 4);
    pattern += name;
    for (std::size_t at = bytes.find(pattern); at != std::string::npos; at = bytes.find(pattern, at + 1)) {
        const std::size_t value = at + pattern.size();
        if (value + 5 > bytes.size() || bytes[value] != char(BoxCodec::TagString))
            continue;
        const auto textLength = qFromLittleEndian<quint32>(bytes.data() + value + 1);
        // The room left is found by subtraction, since value + 5 is known to fit; a damaged, huge
        // length cannot overflow the sum.
        if (textLength > bytes.size() - value - 5)
            continue;
        std::string text = bytes.substr(value + 5, textLength);
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(QByteArrayView(text.data(), qsizetype(text.size())));
        if (!utf8.hasError() && decoded.size() >= 0)
            return text;
    }
    return std::nullopt;
}

} // namespace

const QString DamagedChange::reason =
    QStringLiteral("It could not be read from the data saved on this computer and was dropped.");

Json DamagedChange::salvage(const std::string& frameBytes) {
    if (frameBytes.size() > 8) {
        BoxKey key;
        // Key and value lie between the frame's first and last 4 bytes, hence the offset 4 and the
        // 8 taken off the size.
        const std::size_t keyLength = BoxCodec::decodeKey(frameBytes.data() + 4, frameBytes.size() - 8, key);
        Json whole;
        if (keyLength > 0 &&
            BoxCodec::decodeValue(frameBytes.data() + 4 + keyLength, frameBytes.size() - 8 - keyLength, whole,
                                  nullptr) &&
            whole.is_object())
            return whole;
    }
    // A name whose text is not found stays absent rather than empty.
    Json found = Json::object();
    static const std::array<const char*, 6> names = {"description", "endpoint", "method",
                                                     "created_at",  "user_id",  "school_id"};
    for (const char* name : names)
        if (const auto text = textAfter(frameBytes, name))
            found[name] = *text;
    return found;
}

QString DamagedChange::what(const Json& salvaged) {
    const QString description = Record::text(salvaged, "description", {}).trimmed();
    if (!description.isEmpty())
        return description;
    // "/fees/collect" → "a change in fees".
    QString area = Record::text(salvaged, "endpoint", {}).section(u'/', 0, 0, QString::SectionSkipEmpty);
    // "/fee-types/3" gives "A queued change in fee types".
    return area.isEmpty() ? QStringLiteral("A queued change")
                          : QStringLiteral("A queued change in ") + area.replace(u'-', u' ');
}

QString DamagedChange::notice(const Json& salvaged) {
    const QString description = Record::text(salvaged, "description", {}).trimmed();
    // Without a description, what() already begins with "A queued change", so its text opens the
    // sentence.
    QString text = description.isEmpty()
                       ? what(salvaged) + QStringLiteral(" could not be read and was dropped")
                       : QStringLiteral("A queued change could not be read and was dropped: ") + description;
    const QString made = AppDateUtils::formatDateTime(Record::text(salvaged, "created_at", {}), QString());
    if (!made.isEmpty())
        text += QStringLiteral(" (made ") + made + u')';
    return text + u'.';
}
