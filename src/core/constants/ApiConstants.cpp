#include "core/constants/ApiConstants.h"

#include <QUrl>

QString ApiConstants::pathSegment(const Json& id) {
    const std::string text =
        id.is_string() ? id.get<std::string>() : id.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdString(text)));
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
