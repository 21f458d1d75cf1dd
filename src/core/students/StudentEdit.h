#pragma once

#include "core/json/Json.h"
#include "core/students/StudentForm.h"

#include <QString>
#include <QStringList>

#include <vector>

// The edit form of one stored student: what it starts with and what it sends back.
//
// Nothing the user did not touch changes: a field whose value is still the one the form started
// with is sent back exactly as stored (kind and text), and a stored value that the pickers do not
// hold (a class or section the store does not list, a gender "M", a status "Alumni") is offered as
// its own entry and kept. Nothing is invented either: a missing admission date, date of birth or
// state starts empty, a missing class, section or choice starts unchosen.
class StudentEdit final {
public:
    StudentEdit(Json student, const Json& classes);

    const Json& student() const { return _student; }
    const StudentForm::Values& initial() const { return _initial; }

    // Picker entries: the options, and first the stored text when the options do not hold it
    // ("" stands for "not set").
    QStringList choiceEntries(StudentForm::Field field) const;
    // Class entries: the store's classes that can be chosen, and first the stored class when it
    // is not among them.
    std::vector<StudentForm::Choice> classChoices(const Json& classes) const;
    // Section entries of `classId`: its sections, and first the stored section while the stored
    // class is the one chosen and the section is not among them.
    std::vector<StudentForm::Choice> sectionChoices(const Json& sections, const Json& classId) const;

    // The update request: "id" (when stored), then the 22 keys of the form in the admission
    // order with "status" after "religion". Untouched fields go back as stored; changed texts are
    // trimmed; a choice left unset is null.
    Json body(const StudentForm::Values& values) const;

    // The update that changes only a student's status: "id" (when stored), then every value of
    // the edit body's keys that the record holds, exactly as stored and under the key it is stored
    // by (the birth date as "dob" or "date_of_birth"), with `status` in place of the stored one.
    // Keys the record does not hold are left out, so nothing is sent empty in their place.
    static Json statusChange(const Json& student, const QString& status);

    // Snapping of stored choices onto the options (the option's own text), "" when none matches.
    static QString snapGender(const QString& stored);
    static QString snapBloodGroup(const QString& stored);
    static QString snapOption(const QStringList& options, const QString& stored);

private:
    QString _storedChoice(const char* key) const;

    Json _student;
    StudentForm::Values _initial;
};
