/*
 * Builds the JSON envelopes that handlers return and reads fields from loosely typed records,
 * tolerating absent or mistyped ones. A read usually starts with member(), which turns an absent
 * key into null, and text(), trimmed() or number() then reduces the result to something
 * comparable. Json is the ordered variant, so keys are written out in the order they were set.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

#include <string>

// Answers and record readers shared by the development server's endpoint handlers.
namespace dev {

using Json = nlohmann::ordered_json;

struct ApiReply {
    int status = 200;
    Json body;
};

// "message" appears only when one is passed; without it the body has just "success" and "data".
inline ApiReply ok(Json data, int status = 200, const char* message = nullptr) {
    Json body = Json::object();
    body["success"] = true;
    if (message)
        body["message"] = message;
    body["data"] = std::move(data);
    return {status, std::move(body)};
}

inline ApiReply fail(int status, const std::string& message) {
    return {status, Json{{"success", false}, {"message", message}}};
}

inline ApiReply notFound() {
    return fail(404, "Not found");
}

// A value in its text form ("" for null).
inline std::string text(const Json& value) {
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_null())
        return {};
    // Numbers and booleans take their JSON spelling, so an id stored as 7 and one stored as "7"
    // both read "7" and compare equal.
    return value.dump();
}

inline std::string trimmed(const Json& value) {
    return QString::fromStdString(text(value)).trimmed().toStdString();
}

inline bool sameText(const std::string& a, const std::string& b) {
    // Outer blanks and letter case are ignored on both sides: " paid" equals "PAID".
    return QString::fromStdString(a).trimmed().compare(QString::fromStdString(b).trimmed(),
                                                       Qt::CaseInsensitive) == 0;
}

inline double number(const Json& value) {
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        bool good = false;
        const double d = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&good);
        // The whole text must be a number: " 12.5 " gives 12.5, but "12 kg" gives 0, not 12.
        return good ? d : 0.0;
    }
    return 0.0;
}

// A member of a record, or null when the record is none or lacks it.
inline Json member(const Json& record, const char* key) {
    // The result is a copy, so changing it leaves the record as it was.
    if (record.is_object()) {
        const auto it = record.find(key);
        if (it != record.end())
            return *it;
    }
    return nullptr;
}

inline std::string nowText() {
    return QDateTime::currentDateTime().toString("yyyy-MM-dd HH:mm:ss").toStdString();
}

// "2026-12-14 10:05:00" -> "Dec 14, 2026"; other texts unchanged.
inline std::string displayDate(const std::string& value) {
    const QDate date = QDate::fromString(QString::fromStdString(value).left(10), "yyyy-MM-dd");
    return date.isValid() ? QLocale::c().toString(date, "MMM d, yyyy").toStdString() : value;
}

inline bool isTrue(const Json& flag) {
    // Accepts true and the number 1; the string "1" counts as false.
    return (flag.is_boolean() && flag.get<bool>()) || (flag.is_number() && flag.get<double>() == 1);
}

} // namespace dev
