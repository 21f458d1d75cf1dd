#pragma once

#include "core/json/Json.h"

#include <QString>

// Endpoint paths that embed ids. Each id is percent-encoded as one path segment; every other
// path is written literally by its caller.
class ApiConstants final {
public:
    ApiConstants() = delete;

    // "/academics/sessions/<id>/set-current"
    static QString sessionSetCurrent(const Json& sessionId);
    // "/communication/templates/<id>"
    static QString communicationTemplateItem(const Json& templateId);
    // "/exams/<examId>/marksheets/<studentId>"
    static QString examSingleMarksheet(qint64 examId, qint64 studentId);
    // "/exams/<examId>/marksheets-bulk/<classId>"
    static QString examBulkMarksheets(qint64 examId, qint64 classId);
    // "/exams/<examId>/results/calculate"
    static QString examCalculateResults(qint64 examId);
    // "/exams/<examId>/results/publish"
    static QString examPublishResults(qint64 examId);

    // An id as one percent-encoded path segment (strings as they are, other values as JSON text).
    static QString pathSegment(const Json& id);
    // An id that can address a record as one path segment: a whole or finite number, or a text other
    // than "", blanks, "null", "." or ".." (a dot segment would address the collection or its parent).
    static bool isSegmentId(const Json& id);
};
