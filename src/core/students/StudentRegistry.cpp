/*
 * Prepares what a registry table shows for a student and finds where a record sits in a list.
 * Field values come from StudentRecord, so the functions here only choose fallbacks, colours and
 * wording. Positions are found by row key where a record has one, and by identity or equality
 * where it has none. No state is kept between calls.
 */
#include "core/students/StudentRegistry.h"

#include "core/json/Record.h"
#include "core/students/CertificateIssue.h"
#include "core/students/StudentRecord.h"

using SR = StudentRecord;

QString StudentRegistry::countLabel(int rows) {
    return QString::number(rows) + QStringLiteral(" Students");
}

QString StudentRegistry::admissionText(const Json& student) {
    const QString adm = SR::admissionNumber(student);
    // Trimming serves only the test: a number of blanks gives the dash, while " A12 " comes back
    // with its spaces.
    return adm.trimmed().isEmpty() ? QStringLiteral("—") : adm;
}

QString StudentRegistry::rollLine(const Json& student) {
    const QString roll = SR::rollNumber(student);
    return QStringLiteral("Roll: ") + (roll.trimmed().isEmpty() ? QStringLiteral("—") : roll);
}

StudentRegistry::Pill StudentRegistry::statusPill(const Json& student) {
    // The waiting tone marks a transfer not yet sent; the text fits the status column.
    if (CertificateIssue::transferWaits(student))
        return {QStringLiteral("Transferred"), Tone::Amber};
    // This test must come after the transfer test, or a pending record with a waiting transfer
    // would read "Offline".
    if (SR::isOfflinePending(student))
        return {QStringLiteral("Offline"), Tone::Amber};
    const QString status = SR::status(student);
    Tone tone = Tone::Green;
    if (status == QLatin1String("Inactive"))
        tone = Tone::Amber;
    else if (status == QLatin1String("Promoted"))
        tone = Tone::Sky;
    else if (status == QLatin1String("Transferred"))
        tone = Tone::Red;
    else if (status == QLatin1String("Suspended"))
        tone = Tone::DarkSlate;
    else if (status == QLatin1String("Failed"))
        tone = Tone::SolidRed;
    return {status, tone};
}

int StudentRegistry::positionOf(const Json& list, const QString& rowKey) {
    // An empty key would equal the empty key of a record that has none, so it is refused before
    // the search.
    if (rowKey.isEmpty() || !list.is_array())
        return -1;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].is_object() && SR::rowKey(list[i]) == rowKey)
            return static_cast<int>(i);
    return -1;
}

int StudentRegistry::positionOf(const Json& list, const Json& student) {
    const QString key = SR::rowKey(student);
    if (!key.isEmpty())
        return positionOf(list, key);
    if (!list.is_array())
        return -1;
    // The address matches only when `student` refers into this very list. It is tried first
    // because two keyless records may hold equal values, and equality alone would return the first
    // of them.
    for (std::size_t i = 0; i < list.size(); ++i)
        if (&list[i] == &student)
            return static_cast<int>(i);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == student)
            return static_cast<int>(i);
    return -1;
}

std::vector<Json> StudentRegistry::tickableIds(const Json& list, const std::vector<int>& rows) {
    std::vector<Json> ids;
    if (!list.is_array())
        return ids;
    ids.reserve(rows.size());
    for (const int row : rows) {
        // Rows are taken as positions in this same `list`; no range check is made here.
        const Json& id = SR::id(list[static_cast<std::size_t>(row)]);
        // The text form only tells whether there is an id; the id itself is returned in its own
        // JSON type.
        if (!Record::id(id).isEmpty())
            ids.push_back(id);
    }
    return ids;
}

QString StudentRegistry::deleteQuestion(const QString& name) {
    return QStringLiteral("Are you sure you want to delete student \"") + name +
           QStringLiteral("\"? This record will be archived locally and server sync initiated.");
}

QString StudentRegistry::deletedText(const QString& name) {
    return QStringLiteral("Student \"") + name + QStringLiteral("\" deleted.");
}
