/*
 * Checks the admission form from its defaults through validation to the JSON body, and then the
 * edit form, which must return a stored record without altering what the user left alone.
 * StudentForm supplies the values, choices and checks for both forms. StudentEdit is built from a
 * record and the class list, offers its prefilled values through `initial()`, and `body()`
 * compares the submitted values with those to decide between the stored JSON and the new input.
 * The tests share constant class and section lists and one filled-in admission.
 */
#include "core/students/StudentEdit.h"
#include "core/students/StudentForm.h"

#include <QTest>

namespace {
// Ids may be numbers or text, and the dump keeps 3 and "3" apart, so comparing dumps also checks
// that a value kept its type.
QString dumped(const Json& value) {
    return QString::fromStdString(value.dump());
}
Json j(const char* text) {
    return Json::parse(text);
}

// Keys come in the iteration order of the body, so comparing the list with an expected one checks
// the order as well as the set.
QStringList keysOf(const Json& body) {
    QStringList keys;
    for (const auto& [key, value] : body.items())
        keys << QString::fromStdString(key);
    return keys;
}

// The 21 keys of an admission body in the order they are sent. The edit tests build their own list
// from this one by adding `status` and `id`.
const QStringList kAdmissionKeys{
    "name",          "admission_date",   "class_id",       "section_id",    "roll_number", "dob",
    "gender",        "blood_group",      "category",       "religion",      "father_name", "mother_name",
    "mobile_number", "alternate_mobile", "email",          "aadhar_number", "address",     "city",
    "state",         "pin_code",         "previous_school"};

// Three of the five classes must not be offered: one has a local id, one has no id and one is
// pending offline. The remaining two mix text and number ids, and `class_name` and `name` as the
// label key.
const Json kClasses = Json::parse(
    R"([{"id":"loc_17","name":"Offline class"},{"name":"No id"}, )"
    R"({"id":"c-1","class_name":"One"},{"id":2,"name":"Two","is_offline_pending":true},{"id":3,"name":"Three"}] )");
// The first entry belongs to class 3, so picking the first section without looking at the class
// would give c-1 the wrong one. The entry without an id must be skipped.
const Json kSections =
    Json::parse(R"([{"id":10,"class_id":3,"name":"Z"},{"id":"s-1","class_id":"c-1","name":"A"}, )"
                R"({"class_id":"c-1","name":"No id"},{"id":11,"class_id":"c-1","section_name":"B"}] )");

// A complete admission that passes the checks. Class, section, both dates and the state come from
// the defaults. The blanks around the name and inside the mobile number are deliberate input for
// the trimming and digit-counting tests.
StudentForm::Values filled() {
    StudentForm::Values v = StudentForm::admissionDefaults(QDate(2026, 12, 14), kClasses, kSections);
    v.name = QStringLiteral(" Sabrel Ostrim ");
    v.fatherName = QStringLiteral("Bastor");
    v.motherName = QStringLiteral("Zanna");
    v.mobile = QStringLiteral("98765 43210");
    v.city = QStringLiteral("Pune");
    v.pinCode = QStringLiteral("411001");
    v.address = QStringLiteral("1 Lane");
    return v;
}
} // namespace

// Lets the enum be a table column in `checks_data`.
Q_DECLARE_METATYPE(StudentForm::Field)

class TestStudentForms final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void admissionDefaultsOfferOnlyUsableRecords() {
        const auto classes = StudentForm::classChoices(kClasses);
        QCOMPARE(classes.size(), std::size_t(2));                // no local, id-less or pending class
        QCOMPARE(dumped(classes[0].value), dumped(Json("c-1"))); // ids kept as stored
        QCOMPARE(classes[0].label, QStringLiteral("One"));
        const StudentForm::Values v =
            StudentForm::admissionDefaults(QDate(2026, 12, 14), kClasses, kSections);
        QCOMPARE(dumped(v.classId), dumped(Json("c-1")));
        QCOMPARE(dumped(v.sectionId), dumped(Json("s-1"))); // the first section of the chosen class
        // Class 3 owns a single section. A null or unknown class gives an empty list rather than
        // the sections of other classes.
        QCOMPARE(StudentForm::sectionChoices(kSections, Json(3)).size(), std::size_t(1));
        QVERIFY(StudentForm::sectionChoices(kSections, Json()).empty());
        QVERIFY(StudentForm::sectionChoices(kSections, Json(99)).empty());

        // With no classes to choose from, the ids stay null instead of being filled with a
        // placeholder, and the check then reports both as unselected.
        const StudentForm::Values empty = StudentForm::admissionDefaults(QDate(2026, 1, 2), j("[]"), j("[]"));
        QVERIFY(empty.classId.is_null());
        QVERIFY(empty.sectionId.is_null());
        QCOMPARE(empty.admissionDate, QStringLiteral("2026-01-02"));
        const auto errors = StudentForm::check(empty, StudentForm::Kind::Admission);
        QCOMPARE(StudentForm::errorFor(errors, StudentForm::Field::Class), QStringLiteral("Select Class"));
        QCOMPARE(StudentForm::errorFor(errors, StudentForm::Field::Section),
                 QStringLiteral("Select Section"));
    }

    void admissionBody() {
        const Json body = StudentForm::admissionBody(filled());
        QCOMPARE(keysOf(body), kAdmissionKeys);
        const Json expected = j(
            R"({"name":"Sabrel Ostrim","admission_date":"2026-12-14","class_id":"c-1", )"
            R"("section_id":"s-1","roll_number":"","dob":"2012-05-15","gender":"Male","blood_group":"O+", )"
            R"("category":"General","religion":"Hinduism","father_name":"Bastor","mother_name":"Zanna", )"
            R"("mobile_number":"98765 43210","alternate_mobile":"","email":"","aadhar_number":"","address":"1 Lane", )"
            R"("city":"Pune","state":"Maharashtra","pin_code":"411001","previous_school":""} )");
        // Optional fields left blank are sent as empty text, not dropped or null. The name is
        // trimmed, but the space inside the mobile number is kept.
        QCOMPARE(dumped(body), dumped(expected));
        QVERIFY(StudentForm::check(filled(), StudentForm::Kind::Admission).empty());
    }

    void checks_data() {
        QTest::addColumn<StudentForm::Field>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("message");
        using F = StudentForm::Field;
        // Each row puts one text into one field of an otherwise valid form. An empty message means
        // the text must be accepted.
        QTest::newRow("name blank") << F::Name << "   " << false << "Student Name is required";
        QTest::newRow("date") << F::AdmissionDate << "" << false << "Date is required";
        QTest::newRow("dob") << F::DateOfBirth << " " << true << "DOB is required";
        // Dates go through the one date reader, and its refusal names the field.
        QTest::newRow("admission date day first")
            << F::AdmissionDate << "31/12/2025" << false
            << "Admission Date: Enter a real date as YYYY-MM-DD, from 1970-01-01 to 2100-01-01";
        QTest::newRow("dob not on the calendar")
            << F::DateOfBirth << "2025-02-30" << false
            << "Date of Birth: Enter a real date as YYYY-MM-DD, from 1970-01-01 to 2100-01-01";
        QTest::newRow("dob typed in an edit")
            << F::DateOfBirth << "yesterday" << true
            << "Date of Birth: Enter a real date as YYYY-MM-DD, from 1970-01-01 to 2100-01-01";
        // Outer blanks are ignored when a date is read.
        QTest::newRow("dob padded") << F::DateOfBirth << " 2012-05-15 " << false << "";
        QTest::newRow("father") << F::FatherName << "" << false << "Father's Name is required";
        QTest::newRow("mother") << F::MotherName << "" << false << "Mother's Name is required";
        QTest::newRow("mobile admission") << F::Mobile << "" << false << "Mobile Number is required";
        // The same blank mobile number is worded differently in an edit than in an admission, so
        // the kind of form matters to the message.
        QTest::newRow("mobile edit") << F::Mobile << " " << true << "Mobile is required";
        QTest::newRow("mobile nine") << F::Mobile << " 123456789 " << false << "Must be at least 10 digits";
        // The one mobile rule of every form and import: ten digits, not ten characters.
        QTest::newRow("mobile nine digits in ten characters")
            << F::Mobile << "12345 6789" << false << "Must be at least 10 digits";
        QTest::newRow("mobile letters") << F::Mobile << "abcdefghij" << false << "Must be at least 10 digits";
        // Ten characters but no digit at all, so this fails just as a short number does.
        QTest::newRow("mobile signs") << F::Mobile << "++++++++++" << true << "Must be at least 10 digits";
        QTest::newRow("mobile ten with a space") << F::Mobile << "98765 43210" << false << "";
        // The format is checked once something is typed; a blank email passes because the field is
        // optional.
        QTest::newRow("email without at") << F::Email << "x.example.org" << false << "Invalid email";
        QTest::newRow("email blank passes") << F::Email << "   " << false << "";
        QTest::newRow("city") << F::City << "" << false << "City is required";
        QTest::newRow("state") << F::State << "" << true << "State is required";
        QTest::newRow("pin") << F::PinCode << "" << false << "Pin Code is required";
        // A line break alone counts as blank.
        QTest::newRow("address") << F::Address << "\n" << false << "Address is required";
    }
    void checks() {
        QFETCH(StudentForm::Field, field);
        QFETCH(QString, text);
        QFETCH(bool, edit);
        QFETCH(QString, message);
        StudentForm::Values v = filled();
        using F = StudentForm::Field;
        // Maps the field under test to its member. The last branch is the address, so a row for a
        // field not listed here would silently change the address instead; add a branch along with
        // such a row.
        QString* target = field == F::Name            ? &v.name
                          : field == F::AdmissionDate ? &v.admissionDate
                          : field == F::DateOfBirth   ? &v.dateOfBirth
                          : field == F::FatherName    ? &v.fatherName
                          : field == F::MotherName    ? &v.motherName
                          : field == F::Mobile        ? &v.mobile
                          : field == F::Email         ? &v.email
                          : field == F::City          ? &v.city
                          : field == F::State         ? &v.state
                          : field == F::PinCode       ? &v.pinCode
                                                      : &v.address;
        *target = text;
        const auto errors =
            StudentForm::check(v, edit ? StudentForm::Kind::Edit : StudentForm::Kind::Admission);
        QCOMPARE(StudentForm::errorFor(errors, field), message);
        // The count shows that the broken field causes no second error elsewhere, and that
        // accepted text causes none.
        QCOMPARE(errors.size(), std::size_t(message.isEmpty() ? 0 : 1));
    }

    void editPrefill() {
        // The record uses other key names (`first_name` with `last_name`, `roll_no`, `phone`),
        // numbers where the form holds text, and letter case that differs from the picker entries.
        const Json s =
            j(R"({"id":41,"first_name":"Ana","last_name":"Lund","admission_date":"2024-06-05T10:00:00Z", )"
              R"("roll_no":12,"phone":9876543210,"gender":"FEMALE","blood_group":"ab+","category":"obc", )"
              R"("religion":"Jainism","status":"promoted","class_id":"3","section_id":10} )");
        const StudentEdit edit(s, kClasses);
        const auto& v = edit.initial();
        QCOMPARE(v.name, QStringLiteral("Ana Lund"));
        // The form shows the date part of the stored timestamp.
        QCOMPARE(v.admissionDate, QStringLiteral("2024-06-05"));
        QCOMPARE(v.rollNumber, QStringLiteral("12"));
        QCOMPARE(v.mobile, QStringLiteral("9876543210"));
        // Letter case is adapted to the picker's spelling, so the stored value can be shown as the
        // selected entry.
        QCOMPARE(v.gender, QStringLiteral("Female"));
        QCOMPARE(v.bloodGroup, QStringLiteral("AB+"));
        QCOMPARE(v.category, QStringLiteral("OBC"));
        QCOMPARE(v.status, QStringLiteral("Promoted"));
        // The record holds "3" as text while the class list has the number 3; the prefill takes
        // the list's form.
        QCOMPARE(dumped(v.classId), dumped(Json(3))); // the store's class record, found by text
        QCOMPARE(dumped(v.sectionId), dumped(Json(10)));
        // Nothing invented where the record holds nothing.
        QCOMPARE(v.dateOfBirth, QString());
        QCOMPARE(v.state, QString());
    }

    void untouchedValuesGoBackAsStored() {
        // Much of this record can't be shown as stored: a padded name, a timestamp, numeric roll
        // and pin numbers, and a gender, category, status and class outside the normal choices.
        const Json s = j(
            R"({"id":"41","name":"  Ana Lund ","admission_date":"2024-06-05T10:00:00Z", )"
            R"("roll_number":12,"dob":"2012-01-31","gender":"M","blood_group":"B+","category":"NRI", )"
            R"("status":"Alumni","class_id":77,"section_id":"old","class_name":"Class Gone","section_name":"Q", )"
            R"("father_name":"F","mother_name":"Mo","mobile_number":9876543210,"city":"Pune","state":"MH", )"
            R"("pin_code":411001,"address":"Lane"} )");
        const StudentEdit edit(s, kClasses);
        const Json body = edit.body(edit.initial());
        QStringList keys = kAdmissionKeys;
        // The status goes in after `religion`, at position 10 of the list without an id. It must
        // be inserted before `id` is prepended, or it would land one place too early.
        keys.insert(10, QStringLiteral("status"));
        keys.prepend(QStringLiteral("id"));
        QCOMPARE(keysOf(body), keys);
        QCOMPARE(dumped(body["id"]), dumped(Json("41")));
        // Saving without edits must not tidy the record: the blanks, the time part and the number
        // types below all survive, although the form itself works with text.
        QCOMPARE(dumped(body["name"]), dumped(Json("  Ana Lund ")));
        QCOMPARE(dumped(body["admission_date"]), dumped(Json("2024-06-05T10:00:00Z")));
        QCOMPARE(dumped(body["roll_number"]), dumped(Json(12)));
        // Class 77 is not in the class list, yet it is kept rather than cleared.
        QCOMPARE(dumped(body["class_id"]), dumped(Json(77)));
        QCOMPARE(dumped(body["section_id"]), dumped(Json("old")));
        QCOMPARE(dumped(body["gender"]), dumped(Json("M")));
        QCOMPARE(dumped(body["category"]), dumped(Json("NRI")));
        QCOMPARE(dumped(body["status"]), dumped(Json("Alumni")));
        QVERIFY(body["religion"].is_null()); // never stored, never chosen: not invented
        // The number does not fit a 32-bit int, hence the `LL` suffix.
        QCOMPARE(dumped(body["mobile_number"]), dumped(Json(9876543210LL)));
        QCOMPARE(dumped(body["pin_code"]), dumped(Json(411001)));
        // A missing email goes out as empty text, whereas a missing religion goes out as null.
        QCOMPARE(dumped(body["email"]), dumped(Json("")));
        // Stored values the pickers do not hold are offered, first.
        QCOMPARE(edit.choiceEntries(StudentForm::Field::Gender).first(), QStringLiteral("M"));
        QCOMPARE(edit.choiceEntries(StudentForm::Field::Status).first(), QStringLiteral("Alumni"));
        // The stored B+ is already one of the eight groups, so no entry is added.
        QCOMPARE(edit.choiceEntries(StudentForm::Field::BloodGroup).size(), 8);
        // With no religion stored, an empty entry comes first, so the picker does not appear to
        // have made a choice.
        QCOMPARE(edit.choiceEntries(StudentForm::Field::Religion).first(), QString());
        const auto classes = edit.classChoices(kClasses);
        QCOMPARE(dumped(classes.front().value), dumped(Json(77)));
        // The class is absent from the list, so its label comes from the record's own
        // `class_name`.
        QCOMPARE(classes.front().label, QStringLiteral("Class Gone"));
        QCOMPARE(edit.sectionChoices(kSections, Json(77)).front().label, QStringLiteral("Q"));
        // The stored section is put first for the student's own class, 77; class 3 starts with its
        // real section 10.
        QVERIFY(edit.sectionChoices(kSections, Json(3)).front().value == Json(10));
        QVERIFY(StudentForm::check(edit.initial(), StudentForm::Kind::Edit).empty());
    }

    // A date the record already holds unreadable is kept when untouched, read once changed.
    void storedUnreadableDateIsKeptUntouched() {
        const Json s = j(R"({"id":7,"name":"Ana","admission_date":"31/12/2025","dob":"2025-02-30", )"
                         R"("class_id":3,"section_id":10,"father_name":"F","mother_name":"M", )"
                         R"("mobile_number":"9876543210","city":"Pune","state":"MH","pin_code":"411001", )"
                         R"("address":"Lane"} )");
        const StudentEdit edit(s, kClasses);
        // The third argument gives the check the starting values. Both stored dates are
        // unreadable, and they pass because they equal those values.
        QVERIFY(StudentForm::check(edit.initial(), StudentForm::Kind::Edit, &edit.initial()).empty());
        QCOMPARE(dumped(edit.body(edit.initial())["dob"]), dumped(Json("2025-02-30")));
        StudentForm::Values v = edit.initial();
        // Still not a real date, but now different from the stored one, so it is judged. The
        // admission date is just as unreadable and stays untouched, which is why one error is
        // expected and not two.
        v.dateOfBirth = QStringLiteral("2025-02-31");
        const auto errors = StudentForm::check(v, StudentForm::Kind::Edit, &edit.initial());
        QCOMPARE(errors.size(), std::size_t(1));
        QVERIFY(StudentForm::errorFor(errors, StudentForm::Field::DateOfBirth).startsWith("Date of Birth: "));
    }

    void changedValuesAreSent() {
        // A sparse record without an id, to show that the body still carries its full set of keys.
        const Json s = j(R"({"name":"Ana","roll_number":12,"gender":"female","class_id":3,"section_id":10, )"
                         R"("status":"Active"} )");
        const StudentEdit edit(s, kClasses);
        StudentForm::Values v = edit.initial();
        v.name = QStringLiteral(" Ana B ");
        v.rollNumber = QStringLiteral("13");
        v.gender = QStringLiteral("Other");
        v.classId = Json("c-1");
        v.sectionId = Json(11);
        const Json body = edit.body(v);
        QVERIFY(!body.contains("id")); // 22 keys without an id
        // The 21 admission keys plus `status`.
        QCOMPARE(body.size(), std::size_t(22));
        QCOMPARE(dumped(body["name"]), dumped(Json("Ana B")));
        // A changed field is sent as typed text, so the stored number 12 becomes "13" and not 13.
        // Class and section ids are JSON values in the form and keep their own type, as 11 shows.
        QCOMPARE(dumped(body["roll_number"]), dumped(Json("13")));
        QCOMPARE(dumped(body["gender"]), dumped(Json("Other")));
        QCOMPARE(dumped(body["class_id"]), dumped(Json("c-1")));
        QCOMPARE(dumped(body["section_id"]), dumped(Json(11)));
        // Changing other fields leaves an untouched one as it was stored.
        QCOMPARE(dumped(body["status"]), dumped(Json("Active")));
        // The gender spelled in lower case goes back unchanged while untouched.
        QCOMPARE(dumped(edit.body(edit.initial())["gender"]), dumped(Json("female")));
    }

    void snapping_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("blood");
        // Each row feeds the same text to both functions, so a value that fits one picker must
        // give empty text from the other.
        QTest::newRow("capitals") << "OTHER"
                                  << "Other"
                                  << "";
        // Just the letter case is adapted. The abbreviation "F" is not expanded to "Female", which
        // is why a stored "M" appears as an entry of its own in the edit form.
        QTest::newRow("single letter") << "F"
                                       << ""
                                       << "";
        QTest::newRow("blood lower") << "o-"
                                     << ""
                                     << "O-";
        QTest::newRow("nothing") << ""
                                 << ""
                                 << "";
    }
    void snapping() {
        QFETCH(QString, stored);
        QFETCH(QString, gender);
        QFETCH(QString, blood);
        QCOMPARE(StudentEdit::snapGender(stored), gender);
        QCOMPARE(StudentEdit::snapBloodGroup(stored), blood);
    }
};

// Runs the tests under a core application, since nothing here needs a window. The generated moc
// source is included after it because the `Q_OBJECT` class is defined in this source file.
QTEST_GUILESS_MAIN(TestStudentForms)
#include "tst_student_forms.moc"
