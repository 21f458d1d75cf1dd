/*
 * Finds and replaces "loc_<number>" ids in the path and the JSON body of a change. named() and
 * replace() cut the path at the same separators and walk the body recursively, judging an id
 * inside a longer text by the same pattern, so what one reports the other can rewrite.
 * answeredId() takes from a server's answer the id that can stand in for a local one.
 */
#include "core/storage/LocalIds.h"

#include "core/constants/ApiConstants.h"
#include "core/json/Record.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// Path pieces are its segments and query values.
bool isSeparator(QChar c) {
    // "/students/loc_5?class=loc_7" is cut into "students", "loc_5", "class" and "loc_7".
    return c == u'/' || c == u'?' || c == u'&' || c == u'=';
}

// A local id ending an identifier made from it: a text without white space, such as "ADM-loc_17".
// Free text that merely holds such a word ("loc_1 Ravi") names no record.
const QRegularExpression& embeddedId() {
    // The character before "loc_" must not be a letter, digit or underscore: "ADM-loc_17" captures
    // "loc_17", "myloc_17" nothing.
    static const QRegularExpression pattern(QStringLiteral("^\\S*[^A-Za-z0-9_\\s](loc_[0-9]+)$"));
    return pattern;
}

void collect(const Json& value, QStringList& found) {
    if (value.is_string()) {
        // Spares the regular expressions a text that cannot hold an id.
        if (value.get_ref<const std::string&>().find("loc_") == std::string::npos)
            return;
        const QString text = toQString(value.get<std::string>());
        QString id = text;
        if (!LocalIds::isLocalId(text)) {
            const auto made = embeddedId().match(text);
            id = made.hasMatch() ? made.captured(1) : QString();
        }
        if (!id.isEmpty() && !found.contains(id))
            found << id;
    } else if (value.is_structured()) {
        // Iterating an object gives its values, so member names are not searched.
        for (const Json& member : value)
            collect(member, found);
    }
}

bool replaceIn(Json& value, const std::string& localId, const Json& serverId) {
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (text == localId) {
            // The server's value keeps its type, a number staying a number. `text` refers into the
            // value just overwritten and must not be used after this.
            value = serverId;
            return true;
        }
        if (text.find(localId) == std::string::npos)
            return false;
        // Made from the id: the server's id takes the local one's place in the text.
        const auto made = embeddedId().match(toQString(text));
        // Comparing the whole captured id keeps "loc_1" from being replaced inside "ADM-loc_17",
        // where the plain search above does find it.
        if (!made.hasMatch() || made.captured(1) != toQString(localId))
            return false;
        // With the server id 42, "ADM-loc_17" becomes "ADM-42".
        value = toStd(made.captured(0).left(made.capturedStart(1)) + Record::id(serverId));
        return true;
    }
    bool changed = false;
    if (value.is_structured())
        for (Json& member : value)
            changed = replaceIn(member, localId, serverId) || changed;
    return changed;
}

} // namespace

bool LocalIds::isLocalId(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral("^loc_[0-9]+$"));
    return pattern.match(text).hasMatch();
}

bool LocalIds::isLocalId(const Json& id) {
    return id.is_string() && isLocalId(toQString(id.get_ref<const std::string&>()));
}

QStringList LocalIds::named(const QString& endpoint, const Json& payload) {
    QStringList found;
    QString piece;
    // Runs one step past the end so that the last piece is closed as well.
    for (qsizetype i = 0; i <= endpoint.size(); ++i) {
        if (i < endpoint.size() && !isSeparator(endpoint[i])) {
            piece += endpoint[i];
            continue;
        }
        if (isLocalId(piece) && !found.contains(piece))
            found << piece;
        piece.clear();
    }
    collect(payload, found);
    return found;
}

bool LocalIds::replace(QString& endpoint, Json& payload, const QString& localId, const Json& serverId) {
    bool changed = false;
    // Encoded, so that a "/" or "?" in the server's id cannot change the structure of the path.
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(Record::id(serverId)));
    QString rewritten;
    QString piece;
    const auto flush = [&] {
        if (piece == localId) {
            rewritten += encoded;
            changed = true;
        } else {
            rewritten += piece;
        }
        piece.clear();
    };
    for (const QChar c : endpoint) {
        if (isSeparator(c)) {
            flush();
            rewritten += c;
        } else {
            piece += c;
        }
    }
    flush();
    if (changed)
        endpoint = rewritten;
    // The body comes first in the condition, so it is rewritten even when the path has already
    // changed.
    return replaceIn(payload, toStd(localId), serverId) || changed;
}

Json LocalIds::answeredId(const Json& answer) {
    const auto idOf = [](const Json& record) -> Json {
        if (!record.is_object())
            return Json();
        const auto it = record.find("id");
        // An id that cannot address the record ("", "..") is none: changes naming it are not sent.
        if (it == record.end() || !ApiConstants::isSegmentId(*it))
            return Json();
        if (it->is_string() && isLocalId(Record::id(*it)))
            return Json();
        return *it;
    };
    // When "data" is an object it alone decides: without a usable id in it, the outer object's id
    // is not tried.
    if (answer.is_object()) {
        const auto data = answer.find("data");
        if (data != answer.end() && data->is_object())
            return idOf(*data);
    }
    return idOf(answer);
}
