#pragma once

#include "core/json/Json.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The values, checks and request bodies of the admission and edit forms.
class StudentForm final {
public:
    StudentForm() = delete;

    enum class Kind { Admission, Edit };

    enum class Field {
        Name,
        AdmissionDate,
        Class,
        Section,
        RollNumber,
        DateOfBirth,
        Gender,
        BloodGroup,
        Category,
        Religion,
        Status,
        FatherName,
        MotherName,
        Mobile,
        AlternateMobile,
        Email,
        Aadhar,
        City,
        State,
        PinCode,
        Address,
        PreviousSchool,
    };

    // What the form holds. Texts as typed; class and section ids exactly as the chosen record
    // (or the stored student) holds them, null when nothing is chosen; choices as option texts,
    // "" when nothing is chosen.
    struct Values {
        QString name;
        QString admissionDate;
        Json classId;
        Json sectionId;
        QString rollNumber;
        QString dateOfBirth;
        QString gender;
        QString bloodGroup;
        QString category;
        QString religion;
        QString status;
        QString fatherName;
        QString motherName;
        QString mobile;
        QString alternateMobile;
        QString email;
        QString aadhar;
        QString city;
        QString state;
        QString pinCode;
        QString address;
        QString previousSchool;
    };

    // A picker entry: the value it stands for and the label shown.
    struct Choice {
        Json value;
        QString label;
    };

    using Errors = std::vector<std::pair<Field, QString>>;

    static const QStringList& genders();
    static const QStringList& bloodGroups();
    static const QStringList& categories();
    static const QStringList& religions();
    static const QStringList& statuses();

    // The checks run on confirm, in field order: required texts (blank fails), the admission date
    // and date of birth real dates (ValueReader::dateProblem), class and section chosen, a mobile
    // of at least 10 characters after trimming, an e-mail that is blank or holds "@". The edit
    // form's empty mobile reads "Mobile is required". With `start` (the edit form's first values), a
    // date still as it opened is not read again: it goes back as stored.
    static Errors check(const Values& values, Kind kind, const Values* start = nullptr);
    static QString errorFor(const Errors& errors, Field field);

    // Classes that can be chosen: records with an id that are not waiting to reach the server.
    static std::vector<Choice> classChoices(const Json& classes);
    // The chosen class's sections (their "class_id" equals the class id as text), same rule.
    static std::vector<Choice> sectionChoices(const Json& sections, const Json& classId);
    // The first choice's value, or null.
    static Json firstValue(const std::vector<Choice>& choices);

    // A new admission: today's date, the date of birth "2012-05-15", the state "Maharashtra",
    // "Male", "O+", "General", "Hinduism", the first class and the first of its sections.
    static Values admissionDefaults(const QDate& today, const Json& classes, const Json& sections);
    // The admission request: 21 keys in the form's order; texts trimmed, ids as chosen.
    static Json admissionBody(const Values& values);
};
