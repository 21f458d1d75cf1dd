/*
 * Builds request paths in which record ids stand as single segments. Ids that arrive as JSON go
 * through pathSegment(), while qint64 ids are written as plain digits, which need no encoding.
 * pathSegment() itself refuses nothing: isSegmentId() is the separate test of whether an id can
 * address a record, and the path builders do not call it.
 */
#include "core/constants/ApiConstants.h"

#include <QUrl>

#include <cmath>

QString ApiConstants::pathSegment(const Json& id) {
    // A string is taken without the quotes dump() would add, so the text a/b becomes a%2Fb and the
    // number 7 stays 7.
    const std::string text =
        id.is_string() ? id.get<std::string>() : id.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(text)));
}

bool ApiConstants::isSegmentId(const Json& id) {
    if (id.is_number_integer() || id.is_number_unsigned())
        return true;
    // dump() writes NaN and infinity as null, which would name no record.
    if (id.is_number_float())
        return std::isfinite(id.get<double>());
    if (!id.is_string())
        return false;
    const QString text = QString::fromStdString(id.get_ref<const std::string&>());
    const QString trimmed = text.trimmed();
    // "null" is compared after trimming but the dots before it: a dot with blanks around it
    // passes, since its encoded form %20.%20 is no dot segment.
    return !trimmed.isEmpty() && trimmed != QLatin1String("null") && text != QLatin1String(".") &&
           text != QLatin1String("..");
}

QString ApiConstants::sessionSetCurrent(const Json& sessionId) {
    return QStringLiteral("/academics/sessions/") + pathSegment(sessionId) + QStringLiteral("/set-current");
}

QString ApiConstants::communicationTemplateItem(const Json& templateId) {
    return QStringLiteral("/communication/templates/") + pathSegment(templateId);
}

QString ApiConstants::examSingleMarksheet(qint64 examId, qint64 studentId) {
    return QStringLiteral("/exams/") + QString::number(examId) + QStringLiteral("/marksheets/") +
           QString::number(studentId);
}

QString ApiConstants::examBulkMarksheets(qint64 examId, qint64 classId) {
    return QStringLiteral("/exams/") + QString::number(examId) + QStringLiteral("/marksheets-bulk/") +
           QString::number(classId);
}

QString ApiConstants::examCalculateResults(qint64 examId) {
    return QStringLiteral("/exams/") + QString::number(examId) + QStringLiteral("/results/calculate");
}

QString ApiConstants::examPublishResults(qint64 examId) {
    return QStringLiteral("/exams/") + QString::number(examId) + QStringLiteral("/results/publish");
}
