#pragma once

#include "core/json/Json.h"
#include "core/json/Record.h"
#include "core/students/StudentRecord.h"

#include <QString>

// A student's class, section, status and search texts, read once per record so that a page can
// filter a whole school's list by comparing texts.
struct StudentPlacement final {
    QString classId;   // the "school_class"/"class" record's id, else "class_id", as text
    QString sectionId; // the "section" record's id, else "section_id", as text
    QString status;    // "status" lower-cased; "active" when missing
    QString name;      // "first_name" (else "name"), a space and "last_name", lower-cased
    QString admission; // the admission number, lower-cased
    QString roll;      // the roll number, lower-cased
    bool isRecord = false;

    static StudentPlacement of(const Json& student) {
        StudentPlacement placement;
        if (!student.is_object())
            return placement;
        placement.isRecord = true;
        placement.classId = _idUnder(student, {"school_class", "class"}, "class_id");
        placement.sectionId = _idUnder(student, {"section"}, "section_id");
        placement.status = StudentRecord::status(student).toLower();
        placement.name = (StudentRecord::text(student, {"first_name", "name"}) + u' ' +
                          StudentRecord::text(student, {"last_name"}))
                             .toLower();
        placement.admission = StudentRecord::admissionNumber(student).toLower();
        placement.roll = StudentRecord::rollNumber(student).toLower();
        return placement;
    }

private:
    // The id of the record under one of `recordKeys`, else the student's own `ownKey`, as text.
    static QString _idUnder(const Json& student, Record::Keys recordKeys, const char* ownKey) {
        const Json& nested = Record::value(student, recordKeys);
        if (nested.is_object())
            return Record::idOf(nested);
        return Record::id(Record::value(student, ownKey));
    }
};
