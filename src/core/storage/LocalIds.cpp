#include "core/storage/LocalIds.h"

#include "core/json/Record.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

// Path pieces are its segments and query values.
bool isSeparator(QChar c) {
    return c == u'/' || c == u'?' || c == u'&' || c == u'=';
}

void collect(const Json& value, QStringList& found) {
    if (value.is_string()) {
        const QString text = toQString(value.get<std::string>());
        if (LocalIds::isLocalId(text) && !found.contains(text))
            found << text;
    } else if (value.is_structured()) {
        for (const Json& member : value)
            collect(member, found);
    }
}

bool replaceIn(Json& value, const std::string& localId, const Json& serverId) {
    if (value.is_string()) {
        if (value.get_ref<const std::string&>() != localId)
            return false;
        value = serverId;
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
    return replaceIn(payload, toStd(localId), serverId) || changed;
}

Json LocalIds::answeredId(const Json& answer) {
    const auto idOf = [](const Json& record) -> Json {
        if (!record.is_object())
            return Json();
        const auto it = record.find("id");
        if (it == record.end() || !(it->is_number() || it->is_string()))
            return Json();
        if (it->is_string() && (it->get_ref<const std::string&>().empty() || isLocalId(Record::id(*it))))
            return Json();
        return *it;
    };
    if (answer.is_object()) {
        const auto data = answer.find("data");
        if (data != answer.end() && data->is_object())
            return idOf(*data);
    }
    return idOf(answer);
}
