/*
 * Checks the logic behind the fee forms without any widgets: what typed text is accepted, which
 * message a bad value gets, and the exact JSON body built for the server. The typical path is a
 * Values struct filled from text, a validate call returning one message per field, then a payload
 * function; editing starts from a stored record and merges the typed values back into it. Payload
 * functions do not repeat the validation, so callers validate first. For fee collection the
 * student is resolved before both steps, because each of them needs the match. The tests share
 * only constant data and two helpers, and payloads are compared as text, so key order and number
 * format count.
 */
#include "core/fees/FeeCollectionForm.h"
#include "core/fees/FeeDurationForm.h"
#include "core/fees/FeeStructureForm.h"
#include "core/fees/FeeTypeForm.h"
#include "core/fees/ReceiptNumberSource.h"

#include <QSet>
#include <QTest>

namespace {
Json j(const char* text) {
    return Json::parse(text);
}
// Comparing the dumped text also tells 12000 from 12000.0 and null from a missing key, differences
// that reach the server.
QString dump(const Json& value) {
    return QString::fromStdString(value.dump());
}
// Covers both ways a student's name and admission number are stored, two students with the same
// name, and an entry that is not an object and must be passed over. The text is parsed anew for
// each test, so no test can change it for another.
const char* kStudents = R"([
    {"first_name":"Asha","last_name":"Rao","admission_number":"ADM-1"},
    {"name":"Ravi Kumar","admission_no":"adm-2"},
    {"first_name":"Meera","last_name":"Das","admission_number":"ADM-3"},
    {"first_name":"Meera","last_name":"Das","admission_number":"ADM-4"},
    "not a record"])";
} // namespace

class TestFeesForms final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A number consists of REC, the time in milliseconds and a counter that starts at 1 for a new
    // source. The counter is what separates receipts made within the same millisecond.
    void receiptNumbersAreUnique() {
        ReceiptNumberSource source;
        const QString first = source.next(1765712345678);
        QCOMPARE(first, QStringLiteral("REC-1765712345678-1"));
        QSet<QString> seen{first};
        for (int i = 0; i < 1000; ++i)
            seen.insert(source.next(1765712345678));      // the same millisecond
        seen.insert(source.next(1765712345678 + 100000)); // 100 seconds later
        // One first number, 1000 from the same millisecond and one from a later time make 1002. A
        // set drops duplicates, so any repeated number would lower the size.
        QCOMPARE(seen.size(), 1002);
        // The shared source takes the current time itself, so only the prefix can be checked.
        QVERIFY(ReceiptNumberSource::shared().next().startsWith(QStringLiteral("REC-")));
    }

    // Inputs are the raw texts of the fields. The result is the text proposed for the amount
    // field: due + fine - discount, with two decimals except at the two limits.
    void proposedAmount_data() {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("fine");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("amount");
        QTest::newRow("defaults") << "5000"
                                  << "0"
                                  << "0"
                                  << "5000.00";
        QTest::newRow("fine") << "5000"
                              << "50"
                              << "0"
                              << "5050.00";
        // 5000 + 50 - 100 = 4950.00.
        QTest::newRow("fine and discount") << "5000"
                                           << "50"
                                           << "100"
                                           << "4950.00";
        // 100 - 500 would be negative, so the proposal stops at 0, written without decimals.
        QTest::newRow("discount too large") << "100"
                                            << "0"
                                            << "500"
                                            << "0";
        // The proposal is capped at 999999, which is also written without decimals.
        QTest::newRow("upper bound") << "2000000"
                                     << "0"
                                     << "0"
                                     << "999999";
        // An unreadable fine counts as 0 while a proposal is being computed; it is validate() that
        // refuses the text with a message.
        QTest::newRow("unreadable fine") << "5000"
                                         << "abc"
                                         << "0"
                                         << "5000.00";
        QTest::newRow("fraction") << "1000.5"
                                  << ""
                                  << "0.25"
                                  << "1000.25";
        // 999.99 + 10.10 - 5.55 = 1004.54. Plain binary fractions can miss such a sum by a tiny
        // amount, and collectPayload relies on this value to settle the debt completely.
        QTest::newRow("paise add up exactly") << "999.99"
                                              << "10.10"
                                              << "5.55"
                                              << "1004.54";
        // In binary floating point 0.1 + 0.2 is slightly more than 0.3, and none of that excess
        // may show up in the field.
        QTest::newRow("tenths") << "0.1"
                                << "0.2"
                                << "0"
                                << "0.30";
    }
    void proposedAmount() {
        QFETCH(QString, due);
        QFETCH(QString, fine);
        QFETCH(QString, discount);
        QTEST(FeeCollectionForm::proposedAmount(due, fine, discount), "amount");
    }

    // The match is stored as an int because the enum is not registered with Qt's metatype system,
    // which table columns require. Every outcome other than Found expects an empty admission
    // number and name.
    void resolveStudent_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("match");
        QTest::addColumn<QString>("admission");
        QTest::addColumn<QString>("name");
        using M = FeeCollectionForm::Student::Match;
        QTest::newRow("admission number") << "ADM-1" << int(M::Found) << "ADM-1"
                                          << "Asha Rao";
        // Admission numbers are trimmed and compared without regard to case, and the result
        // carries the stored spelling "adm-2", not the typed one.
        QTest::newRow("admission number any case") << " ADM-2 " << int(M::Found) << "adm-2"
                                                   << "Ravi Kumar";
        QTest::newRow("exact name") << "Asha Rao" << int(M::Found) << "ADM-1"
                                    << "Asha Rao";
        // Names, unlike admission numbers, must match in letter case and in full, so a loosely
        // typed name cannot put a payment on the wrong student.
        QTest::newRow("name of another case") << "asha rao" << int(M::Unknown) << ""
                                              << "";
        QTest::newRow("part of a name") << "Asha" << int(M::Unknown) << ""
                                        << "";
        // Two matches give no student at all instead of the first one found; the form then asks
        // for the admission number.
        QTest::newRow("two students of that name") << "Meera Das" << int(M::Ambiguous) << ""
                                                   << "";
        QTest::newRow("unknown") << "ADM-99" << int(M::Unknown) << ""
                                 << "";
        // Blank input must not match a record that happens to lack a name or number.
        QTest::newRow("blank") << "  " << int(M::Unknown) << ""
                               << "";
    }
    void resolveStudent() {
        QFETCH(QString, typed);
        const auto s = FeeCollectionForm::resolveStudent(j(kStudents), typed);
        QTEST(int(s.match), "match");
        QTEST(s.admissionNumber, "admission");
        QTEST(s.name, "name");
    }

    // Each row breaks at most one field, and the other two messages must stay empty, so a mistake
    // in one field cannot spill over to another.
    void collectValidation_data() {
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("studentError");
        QTest::addColumn<QString>("dueError");
        QTest::addColumn<QString>("amountError");
        QTest::newRow("valid") << "ADM-1"
                               << "5000"
                               << "5000"
                               << ""
                               << ""
                               << "";
        // Nothing may be due while money is still taken, so 0 is valid for the due amount. The
        // paid amount has to be above 0, as the last row shows.
        QTest::newRow("due of 0 is fine") << "ADM-1"
                                          << "0"
                                          << "10"
                                          << ""
                                          << ""
                                          << "";
        QTest::newRow("blank student") << " "
                                       << "5000"
                                       << "5000"
                                       << "Admission No is required"
                                       << ""
                                       << "";
        // This message and the next come from the match result, not from the typed text, which is
        // why validate() takes the resolved student as well.
        QTest::newRow("unknown student") << "ADM-99"
                                         << "5000"
                                         << "5000"
                                         << "No student with this admission number or name"
                                         << ""
                                         << "";
        QTest::newRow("ambiguous name") << "Meera Das"
                                        << "5000"
                                        << "5000"
                                        << "More than one student has this name; enter the admission number"
                                        << ""
                                        << "";
        // Spaces alone count as blank and get the "required" message, while text that is present
        // but unusable gets "Invalid amount".
        QTest::newRow("blank due") << "ADM-1"
                                   << " "
                                   << "5000"
                                   << ""
                                   << "Due amount required"
                                   << "";
        QTest::newRow("negative due") << "ADM-1"
                                      << "-5"
                                      << "5000"
                                      << ""
                                      << "Invalid amount"
                                      << "";
        QTest::newRow("letters due") << "ADM-1"
                                     << "abc"
                                     << "5000"
                                     << ""
                                     << "Invalid amount"
                                     << "";
        QTest::newRow("blank amount") << "ADM-1"
                                      << "5000"
                                      << ""
                                      << ""
                                      << ""
                                      << "Amount required";
        QTest::newRow("zero amount") << "ADM-1"
                                     << "5000"
                                     << "0"
                                     << ""
                                     << ""
                                     << "Must be > 0";
    }
    void collectValidation() {
        FeeCollectionForm::Values v;
        QFETCH(QString, student);
        QFETCH(QString, due);
        QFETCH(QString, amount);
        v.student = student;
        v.due = due;
        v.amount = amount;
        // The student is looked up first and passed in; validate() is given no student list with
        // which to do it.
        const auto errors =
            FeeCollectionForm::validate(v, FeeCollectionForm::resolveStudent(j(kStudents), student));
        QTEST(errors.student, "studentError");
        QTEST(errors.due, "dueError");
        QTEST(errors.amount, "amountError");
    }

    // Fine and discount are plain rupees; what is not is refused with a message, never sent as 0.
    void collectFineAndDiscount_data() {
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("fine");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("fineError");
        QTest::addColumn<QString>("discountError");
        // Two wordings are expected: plain names the field through %1, and notAmount is the
        // general one. Which one appears depends on the text typed, as "abc" and "1e3" show.
        const QString plain = QStringLiteral("Enter the %1 in rupees as plain digits, e.g. 150 or 150.50");
        const QString notAmount = QStringLiteral("Enter the amount in rupees as digits, e.g. 150 or 150.50");
        QTest::newRow("plain") << "5000"
                               << "150.50"
                               << "100"
                               << ""
                               << "";
        // An empty field or one with only spaces is no error, since most payments have neither
        // fine nor discount to enter. The payload counts it as zero.
        QTest::newRow("blank counts as 0") << "5000"
                                           << " "
                                           << ""
                                           << ""
                                           << "";
        // A discount may cancel the whole due amount; the limit itself is still allowed.
        QTest::newRow("discount equal to the due") << "5000"
                                                   << "0"
                                                   << "5000"
                                                   << ""
                                                   << "";
        // Grouped rupees read as every form and import reads them.
        QTest::newRow("grouped fine") << "5000"
                                      << "1,500"
                                      << "0"
                                      << ""
                                      << "";
        QTest::newRow("rupee sign discount") << "5000"
                                             << "0"
                                             << "₹100"
                                             << "" << notAmount;
        QTest::newRow("letters") << "5000"
                                 << "abc"
                                 << "0" << plain.arg("fine") << "";
        // Many number parsers would read 1e3 as 1000, so the exponent has to be refused
        // explicitly.
        QTest::newRow("exponent") << "5000"
                                  << "1e3"
                                  << "0" << notAmount << "";
        // A comma followed by two digits is not a thousands group. Dropping it would turn 12,50
        // into 1250, a hundred times the intended fine, so the message explains both uses.
        QTest::newRow("decimal comma")
            << "5000"
            << "12,50"
            << "0"
            << QStringLiteral("Write paise after a point, e.g. 12.50: a comma only groups thousands (1,250)")
            << "";
        // Amounts finer than one paisa are refused instead of being rounded without notice.
        QTest::newRow("three decimals")
            << "5000"
            << "0"
            << "1.005"
            << "" << QStringLiteral("Enter at most two decimals (paise), e.g. 150.50");
        QTest::newRow("negative fine") << "5000"
                                       << "-50"
                                       << "0"
                                       << "The fine cannot be negative"
                                       << "";
        // The smallest negative amount, to show that the sign is checked and not merely the whole
        // rupees.
        QTest::newRow("negative discount") << "5000"
                                           << "0"
                                           << "-0.01"
                                           << ""
                                           << "The discount cannot be negative";
        // The limit is the due amount alone. With a fine of 100 the total is 5100, yet 5000.01 is
        // already too much.
        QTest::newRow("discount above the due") << "5000"
                                                << "100"
                                                << "5000.01"
                                                << ""
                                                << "The discount cannot be more than the due amount";
    }
    void collectFineAndDiscount() {
        QFETCH(QString, due);
        QFETCH(QString, fine);
        QFETCH(QString, discount);
        FeeCollectionForm::Values v;
        v.student = "ADM-1";
        v.due = due;
        v.fine = fine;
        v.discount = discount;
        const auto errors =
            FeeCollectionForm::validate(v, FeeCollectionForm::resolveStudent(j(kStudents), "ADM-1"));
        QTEST(errors.fine, "fineError");
        QTEST(errors.discount, "discountError");
        // The paid amount is left at its default here, and that default has to pass validation, or
        // ok() would be false in rows that expect no message.
        QCOMPARE(errors.ok(), errors.fine.isEmpty() && errors.discount.isEmpty());
    }

    void collectPayload() {
        FeeCollectionForm::Values v;
        v.student = " asha rao ";
        v.student = "Asha Rao";
        v.due = "5000";
        v.fine = "50";
        v.discount = "100";
        v.amount = "3000";
        // Both choices are picked by index, so they depend on the order checked in choices():
        // index 1 is UPI and index 4 is Transport Fee. The payload carries the mode's value and
        // not its longer label.
        v.paymentMode = FeeCollectionForm::paymentModes()[1].value;
        v.feeHead = FeeCollectionForm::feeHeads()[4];
        v.remarks = "  paid by father ";
        const auto student = FeeCollectionForm::resolveStudent(j(kStudents), v.student);
        // The balance is 5000 + 50 - 100 - 3000 = 1950. The amount goes out twice, as amount and
        // as paid_amount, the student's number and name come from the resolved record, and the
        // remarks are trimmed.
        QCOMPARE(dump(FeeCollectionForm::payload(v, student, "REC-1-1")),
                 QStringLiteral(
                     R"({"student_admission_no":"ADM-1","student_name":"Asha Rao","amount":3000.0,)"
                     R"("due_amount":5000.0,"fine_amount":50.0,"discount_amount":100.0,)"
                     R"("paid_amount":3000.0,"balance_amount":1950.0,"payment_mode":"UPI",)"
                     R"("fee_type":"Transport Fee","remarks":"paid by father","receipt_number":"REC-1-1"})"));
        // 6000 is more than the 4950 owed, and the balance stops at 0 instead of going negative.
        v.amount = "6000";
        QCOMPARE(FeeCollectionForm::payload(v, student, "R")["balance_amount"].get<double>(), 0.0);
        // A full payment of amounts with paise leaves nothing owing.
        v.due = "999.99";
        v.fine = "10.10";
        v.discount = "5.55";
        // The proposed text is fed back as the paid amount, just as when a user accepts the
        // proposal. A rounding difference between the two functions would leave a tiny debt on a
        // paid receipt, and the dump below would show it.
        v.amount = FeeCollectionForm::proposedAmount(v.due, v.fine, v.discount);
        const Json full = FeeCollectionForm::payload(v, student, "R");
        QCOMPARE(dump(full["amount"]), QStringLiteral("1004.54"));
        QCOMPARE(dump(full["balance_amount"]), QStringLiteral("0.0"));
        QCOMPARE(FeeCollectionForm::successText(5000),
                 QStringLiteral("Fee payment of ₹5000 recorded successfully!"));
    }

    // The notice keeps its own words; the amount in its shortest form, a whole amount whole.
    void successTexts_data() {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 4000.0 << "Fee payment of ₹4000 recorded successfully!";
        QTest::newRow("paise") << 1004.54 << "Fee payment of ₹1004.54 recorded successfully!";
        // Large amounts must not switch to exponent form, which default number formatting does
        // from seven digits on, and they are written without grouping.
        QTest::newRow("large") << 12345678.0 << "Fee payment of ₹12345678 recorded successfully!";
    }
    void successTexts() {
        QFETCH(double, amount);
        QTEST(FeeCollectionForm::successText(amount), "text");
    }

    void choices() {
        // The order matters beyond display, since collectPayload picks entries by index.
        QCOMPARE(FeeCollectionForm::feeHeads(),
                 (QStringList{"Tuition Fee", "Admission Fee", "Exam Fee", "Annual Charges", "Transport Fee",
                              "Library Fee"}));
        // Label and value are joined so that one comparison covers both: the label is shown to the
        // user, the value is what is sent.
        QStringList modes;
        for (const auto& m : FeeCollectionForm::paymentModes())
            modes << m.label + "=" + m.value;
        QCOMPARE(modes,
                 (QStringList{"Cash=Cash", "UPI / QR Code=UPI", "Bank Transfer (NEFT/RTGS)=Bank Transfer",
                              "Cheque=Cheque", "Online Payment=Online"}));
    }

    void feeTypePayloads() {
        // Initialised by position: name, code, description, status. The spaces around the name and
        // in the description must be gone from the payload.
        FeeTypeForm::Values v{"  Lab Fee ", "", " ", "Inactive"};
        QCOMPARE(FeeTypeForm::nameError("   "), QStringLiteral("Name is required"));
        QCOMPARE(FeeTypeForm::nameError(v.name), QString());
        QCOMPARE(dump(FeeTypeForm::createPayload(v)),
                 QStringLiteral(R"({"name":"Lab Fee","code":"","description":"","status":"Inactive"})"));
        // A status the form does not offer is carried through an edit unchanged, so saving another
        // field does not alter it. The id also keeps its type, here the text "7".
        const Json record = j(R"({"code":"X","id":"7","name":"Old","status":"Archived"})");
        const FeeTypeForm::Values start = FeeTypeForm::fromRecord(record);
        QCOMPARE(start.status, QStringLiteral("Archived"));
        QCOMPARE(
            dump(FeeTypeForm::updatePayload(record, start)),
            QStringLiteral(R"({"id":"7","name":"Old","code":"X","description":"","status":"Archived"})"));
        // An empty record yields no id key at all and falls back to Active. The blank name goes
        // through because only nameError() refuses it.
        QCOMPARE(dump(FeeTypeForm::updatePayload(j("{}"), FeeTypeForm::fromRecord(j("{}")))),
                 QStringLiteral(R"({"name":"","code":"","description":"","status":"Active"})"));
        QCOMPARE(FeeTypeForm::createdText(" Lab Fee "),
                 QStringLiteral("Fee type \"Lab Fee\" created successfully!"));
        QCOMPARE(FeeTypeForm::deletedText("Lab Fee"), QStringLiteral("Fee type \"Lab Fee\" deleted."));
        // The name is inserted into the question exactly as given, even when it equals the words
        // around it.
        QCOMPARE(FeeTypeForm::deleteQuestion("Fee Type"),
                 QStringLiteral("Are you sure you want to delete fee type \"Fee Type\"?"));
        QCOMPARE(FeeStructureForm::deleteQuestion("Bus"),
                 QStringLiteral("Are you sure you want to delete fee structure \"Bus\"?"));
        QCOMPARE(FeeStructureForm::deletedText("Bus"), QStringLiteral("Fee structure \"Bus\" deleted."));
        // Unlike the notice for a created fee type, this question does not trim the name, so the
        // user sees the stored text.
        QCOMPARE(FeeDurationForm::deleteQuestion(" Term "),
                 QStringLiteral("Are you sure you want to delete \" Term \"? This cannot be undone."));
    }

    // The form accepts whole months from 1 to 12, both ends included. An empty field is an error
    // here, whereas the CSV import reads a blank cell as 1.
    void durationChecks_data() {
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("error");
        QTest::newRow("0") << "0"
                           << "Number of Months must be between 1 and 12";
        QTest::newRow("13") << "13"
                            << "Number of Months must be between 1 and 12";
        QTest::newRow("empty") << ""
                               << "Number of Months must be between 1 and 12";
        QTest::newRow("1") << "1"
                           << "";
        QTest::newRow("12") << "12"
                            << "";
    }
    void durationChecks() {
        QFETCH(QString, months);
        QTEST(FeeDurationForm::monthsError(months), "error");
    }

    void durationPayloads() {
        QCOMPARE(FeeDurationForm::nameError(" "), QStringLiteral("Please enter Duration Name"));
        FeeDurationForm::Values v{" Term ", "3", " three months ", "Active"};
        // Texts are trimmed, and months turn from typed text into a JSON number.
        QCOMPARE(
            dump(FeeDurationForm::createPayload(v)),
            QStringLiteral(R"({"duration_name":"Term","number_of_months":3,"description":"three months",)"
                           R"("status":"Active"})"));
        const Json record = j(R"({"id":4,"name":"Old","months":6,"desc":"d","status":"inactive"})");
        const auto start = FeeDurationForm::fromRecord(record);
        QCOMPARE(start.months, QStringLiteral("6"));
        QCOMPARE(start.status, QStringLiteral("Active"));
        // The record used the short keys name, months and desc. The update writes the long ones,
        // so old records move to one set of keys when saved.
        QCOMPARE(dump(FeeDurationForm::updatePayload(record, start)),
                 QStringLiteral(R"({"id":4,"duration_name":"Old","number_of_months":6,"description":"d",)"
                                R"("status":"Active"})"));
        v.months = "13";
        QCOMPARE(FeeDurationForm::editError(v), QStringLiteral("Months must be between 1 and 12"));
        // Months are still 13 at this point, yet the message concerns the name: editError()
        // returns a single message and checks the name first.
        v.name = "";
        QCOMPARE(FeeDurationForm::editError(v), QStringLiteral("Please enter a duration name"));
        QCOMPARE(FeeDurationForm::monthsChip(j(R"({"months":3})")), QStringLiteral("3 Months"));
        QCOMPARE(FeeDurationForm::monthsChip(j(R"({})")), QStringLiteral("1 Month"));
        QCOMPARE(FeeDurationForm::monthsChip(j(R"({"number_of_months":"1"})")), QStringLiteral("1 Months"));
    }

    void structureCreate() {
        // Default values stand for a form nobody has touched: each required choice must report its
        // own message, not just the first one missing.
        FeeStructureForm::CreateValues v;
        auto errors = FeeStructureForm::validateCreate(v);
        QCOMPARE(errors.classId, QStringLiteral("Please select a Class"));
        QCOMPARE(errors.feeType, QStringLiteral("Please select a Fee Type"));
        QCOMPARE(errors.duration, QStringLiteral("Please select a Duration"));
        QCOMPARE(errors.amount, QStringLiteral("Please enter a valid amount"));
        QCOMPARE(errors.dueDay, QString()); // one-time: no due day
        v.classId = 12;
        v.feeTypeId = 1;
        v.durationId = 0;
        v.amount = "12000";
        v.frequency = "monthly";
        // 29 is one above the limit. A due day of at most 28 exists in every month, February
        // included.
        v.dueDay = "29";
        // Switching the fine on makes its amount required; with the switch off an empty amount
        // passes.
        v.fine = true;
        v.fineAmount = "";
        errors = FeeStructureForm::validateCreate(v);
        QCOMPARE(errors.dueDay, QStringLiteral("Due day must be between 1 and 28"));
        QCOMPARE(errors.fineAmount, QStringLiteral("Please enter fine amount"));
        v.dueDay = "5";
        v.fineAmount = "25";
        // No id is 0: a duration "chosen" as 0 is no duration.
        QCOMPARE(FeeStructureForm::validateCreate(v).duration, QStringLiteral("Please select a Duration"));
        v.durationId = 2;
        QVERIFY(FeeStructureForm::validateCreate(v).ok());
        // The monthly body has a due_day and a session start month but no due_date. A section that
        // was not chosen is sent as an explicit null, and whole amounts go out as integers.
        QCOMPARE(dump(FeeStructureForm::createPayload(v, QDate(2026, 1, 10))),
                 QStringLiteral(
                     R"({"class_id":12,"fee_type_id":1,"fee_duration_id":2,"section_id":null,)"
                     R"("installment_type":"monthly","frequency":"monthly","amount":12000,)"
                     R"("fine_applicable":true,"fine_amount":25,"session_start_month":4,"due_day":5})"));
        v.frequency = "yearly";
        v.fine = false;
        v.sectionId = 3;
        // A yearly structure carries a due_date instead of a due day. None was typed, so it is set
        // 30 days after the given day: 10 January becomes 9 February. The fine amount still holds
        // "25", but with the switch off 0 is sent.
        QCOMPARE(dump(FeeStructureForm::createPayload(v, QDate(2026, 1, 10))),
                 QStringLiteral(R"({"class_id":12,"fee_type_id":1,"fee_duration_id":2,"section_id":3,)"
                                R"("installment_type":"yearly","frequency":"yearly","amount":12000,)"
                                R"("fine_applicable":false,"fine_amount":0,"due_date":"2026-02-09"})"));
        // A typed due date goes through the one date reader; a blank one takes the default.
        for (const char* typed : {"2026-02-30", "31/12/2026", "yesterday"}) {
            v.dueDate = QString::fromLatin1(typed);
            QCOMPARE(
                FeeStructureForm::validateCreate(v).dueDate,
                QStringLiteral("Due Date: Enter a real date as YYYY-MM-DD, from 1970-01-01 to 2100-01-01"));
            QVERIFY(!FeeStructureForm::validateCreate(v).ok());
        }
        // Spaces around a typed date are accepted by the check and removed in the payload, so both
        // have to trim in the same way.
        v.dueDate = QStringLiteral(" 2026-03-31 ");
        QVERIFY(FeeStructureForm::validateCreate(v).ok());
        QCOMPARE(dump(FeeStructureForm::createPayload(v, QDate(2026, 1, 10))["due_date"]),
                 QStringLiteral(R"("2026-03-31")"));
        // A recurring structure has no due date to read.
        v.frequency = "monthly";
        v.dueDate = QStringLiteral("yesterday");
        QVERIFY(FeeStructureForm::validateCreate(v).ok());
        v.frequency = "yearly";
        v.fineAmount = "12.5";
        v.fine = true;
        // Indian grouping is read as 120000.5. The fraction must survive, although whole amounts
        // are sent as integers.
        v.amount = "1,20,000.50";
        v.dueDate.clear();
        const Json body = FeeStructureForm::createPayload(v, QDate(2026, 1, 10));
        QCOMPARE(dump(body["amount"]), QStringLiteral("120000.5"));
        QCOMPARE(dump(body["fine_amount"]), QStringLiteral("12.5"));
    }

    // An item without a server id is never chosen as id 0: it is pending, and confirming refuses it.
    void structureChoices_data() {
        // The item is an entry of a loaded list. The value is what a select box would hold for it:
        // a positive server id, or the text "pending".
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("value");
        QTest::newRow("whole number") << R"({"id":12})"
                                      << "12";
        // An id stored as text becomes a number, so the payload sends 12 and not "12".
        QTest::newRow("text holding one") << R"({"id":"12"})"
                                          << "12";
        // An entry created offline has a local text id that the server does not know, so it must
        // not be sent as a class or fee type.
        QTest::newRow("local id") << R"({"id":"loc_1765800000000","is_offline_pending":true})"
                                  << R"("pending")";
        QTest::newRow("no id") << R"({"name":"Lab"})"
                               << R"("pending")";
        QTest::newRow("zero") << R"({"id":0})"
                              << R"("pending")";
        QTest::newRow("negative") << R"({"id":-3})"
                                  << R"("pending")";
        QTest::newRow("not a record") << "5"
                                      << R"("pending")";
    }
    void structureChoices() {
        QFETCH(QString, item);
        QFETCH(QString, value);
        const Json chosen = FeeStructureForm::choiceValue(j(item.toUtf8().constData()));
        QCOMPARE(dump(chosen), value);
        FeeStructureForm::CreateValues v;
        // One item is used for all three choices, so class, fee type and duration are held to the
        // same rule. The id and the pending flag are set together; the flag is what separates "not
        // synced yet" from "nothing chosen" in the message.
        v.classId = FeeStructureForm::chosenId(chosen);
        v.classPending = FeeStructureForm::isPending(chosen);
        v.feeTypeId = FeeStructureForm::chosenId(chosen);
        v.feeTypePending = FeeStructureForm::isPending(chosen);
        v.durationId = FeeStructureForm::chosenId(chosen);
        v.durationPending = FeeStructureForm::isPending(chosen);
        v.amount = "1000";
        const auto errors = FeeStructureForm::validateCreate(v);
        if (v.classPending) {
            QCOMPARE(
                errors.classId,
                QStringLiteral("This class has not reached the server yet; choose it after the next sync."));
            QCOMPARE(errors.feeType, FeeStructureForm::pendingText("fee type"));
            QCOMPARE(errors.duration, FeeStructureForm::pendingText("duration"));
        } else {
            QVERIFY(errors.ok());
            // With a usable id the form is complete, and the number has to reach the body
            // unchanged.
            const Json body = FeeStructureForm::createPayload(v, QDate(2026, 1, 10));
            QCOMPARE(dump(body["fee_type_id"]), QStringLiteral("12"));
        }
        // Nothing chosen (the "Select …" entry) is no id either.
        QVERIFY(!FeeStructureForm::chosenId(Json()));
        QVERIFY(!FeeStructureForm::isPending(Json()));
    }

    void structureEditStart() {
        // A class outside the list stays chosen; nothing is filled in that the record lacks.
        const Json record =
            j(R"({"id":5,"class_id":"99","section_id":2,"frequency":"Half Yearly","name":"Bus"})");
        // The second argument lists the class ids on offer. The record's class 99 is not among
        // them but is kept, because saving would otherwise move the structure to another class.
        // The text "99" is read as a number.
        const auto v = FeeStructureForm::editStart(record, {1, 2});
        QCOMPARE(v.classId.value_or(-1), qint64(99));
        QCOMPARE(v.sectionId.value_or(-1), qint64(2));
        // Stored frequencies can be display texts; they are brought to the form the server body
        // uses, or the select box would find no matching entry.
        QCOMPARE(v.frequency, QStringLiteral("half_yearly"));
        QCOMPARE(v.feeHead, QStringLiteral("Bus"));
        QCOMPARE(v.amount, QString());
        QCOMPARE(v.dueDate, QString());
        QCOMPARE(v.fineAmount, QString());
        QVERIFY(!v.fine);
        // A record with no class of its own starts with the first class on offer, here 7. If that
        // list is empty too, the class stays unset, as checked further down.
        QCOMPARE(FeeStructureForm::editStart(j(R"({"frequency":"annual"})"), {7}).classId.value_or(-1),
                 qint64(7));
        // An unknown frequency falls back to monthly rather than leaving the choice empty.
        QCOMPARE(FeeStructureForm::editStart(j(R"({"installment_type":"weird"})"), {}).frequency,
                 QStringLiteral("monthly"));
        QVERIFY(!FeeStructureForm::editStart(j("{}"), {}).classId);
        const auto dated =
            FeeStructureForm::editStart(j(R"({"due_date":"2026-04-15T00:00:00","amount":12000.5,)"
                                          R"("fine_amount":50,"fine_applicable":1})"),
                                        {});
        // Only the date part goes into the field, since the form works with YYYY-MM-DD.
        QCOMPARE(dated.dueDate, QStringLiteral("2026-04-15"));
        QCOMPARE(dated.amount, QStringLiteral("12000.5"));
        QCOMPARE(dated.fineAmount, QStringLiteral("50"));
        QVERIFY(dated.fine);
    }

    // The record matters for the due date alone. It is required only if the record already had
    // one, so the rows with an empty record may leave it blank.
    void structureEditChecks_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("dueDate");
        QTest::addColumn<QString>("amountError");
        QTest::addColumn<QString>("dueError");
        QTest::newRow("valid") << "{}"
                               << "12000.50"
                               << ""
                               << ""
                               << "";
        QTest::newRow("blank amount") << "{}"
                                      << " "
                                      << ""
                                      << "Amount is required"
                                      << "";
        QTest::newRow("zero") << "{}"
                              << "0"
                              << ""
                              << "Must be > 0"
                              << "";
        // Negative amounts and letters share the message for zero; only a blank amount has its
        // own.
        QTest::newRow("negative") << "{}"
                                  << "-5"
                                  << ""
                                  << "Must be > 0"
                                  << "";
        QTest::newRow("letters") << "{}"
                                 << "abc"
                                 << ""
                                 << "Must be > 0"
                                 << "";
        // An existing due date may be changed but not removed. The field holds a space, which
        // counts as cleared.
        QTest::newRow("due date cleared") << R"({"due_date":"2026-04-15"})"
                                          << "1"
                                          << " "
                                          << ""
                                          << "Due date is required";
    }
    void structureEditChecks() {
        QFETCH(QString, record);
        QFETCH(QString, amount);
        QFETCH(QString, dueDate);
        FeeStructureForm::EditValues v;
        v.classId = 1;
        v.feeHead = "Tuition";
        v.amount = amount;
        v.dueDate = dueDate;
        const auto e = FeeStructureForm::validateEdit(j(record.toUtf8().constData()), v);
        QTEST(e.amount, "amountError");
        QTEST(e.dueDate, "dueError");
        // The same values are checked again without a class and with a blank fee head. These two
        // messages do not depend on the table row.
        v.classId.reset();
        v.feeHead = " ";
        const auto e2 = FeeStructureForm::validateEdit(j("{}"), v);
        QCOMPARE(e2.classId, QStringLiteral("Class is required"));
        QCOMPARE(e2.feeHead, QStringLiteral("Fee Head is required"));
    }

    void structureEditPayload() {
        // The fields the form does not edit, such as status and due_day, are there to show that
        // they survive the update.
        const Json record = j(R"({"id":5,"class_id":99,"fee_type_id":1,"installment_type":"monthly",)"
                              R"("frequency":"monthly","status":"Active","due_day":10})");
        auto v = FeeStructureForm::editStart(record, {1});
        v.amount = "12000.50";
        v.frequency = "half_yearly";
        v.feeHead = " Tuition Fee ";
        v.sectionId.reset();
        // The body starts from the record, so known keys keep their places and new ones follow at
        // the end. Both frequency keys are changed together, or the two would contradict each
        // other. The cleared section becomes null, and no due_date is added because none was
        // typed.
        QCOMPARE(
            dump(FeeStructureForm::editPayload(record, v)),
            QStringLiteral(R"({"id":5,"class_id":99,"fee_type_id":1,"installment_type":"half_yearly",)"
                           R"("frequency":"half_yearly","status":"Active","due_day":10,"name":"Tuition Fee",)"
                           R"("section_id":null,"amount":12000.5,"fine_applicable":false,"fine_amount":0})"));
        v.fine = true;
        v.fineAmount = "";
        // The fine is on but its amount is blank, and the record has none to fall back on, so 0 is
        // sent.
        QCOMPARE(dump(FeeStructureForm::editPayload(record, v)["fine_amount"]), dump(Json(0)));
        v.fineAmount = "75";
        v.dueDate = " 2026-06-01 ";
        const Json changed = FeeStructureForm::editPayload(record, v);
        QCOMPARE(dump(changed["fine_amount"]), dump(Json(75)));
        QCOMPARE(dump(changed["due_date"]), dump(Json("2026-06-01")));
        // A readable typed amount wins over the 40 in the record.
        QCOMPARE(dump(FeeStructureForm::editPayload(j(R"({"fine_amount":40})"), v)["fine_amount"]),
                 dump(Json(75)));
        // An unreadable amount leaves the record's 40 in place, so a typing slip does not wipe out
        // a stored fine.
        v.fineAmount = "x";
        QCOMPARE(dump(FeeStructureForm::editPayload(j(R"({"fine_amount":40})"), v)["fine_amount"]),
                 dump(Json(40)));
    }

    // The order of the create list is fixed because it is the order of the select box. The edit
    // list is ordered differently: monthly comes first and one time last.
    void frequencyChoices() {
        QStringList create;
        for (const auto& c : FeeStructureForm::createFrequencies())
            create << c.value;
        QCOMPARE(create, (QStringList{"one_time", "monthly", "quarterly", "half_yearly", "yearly"}));
        QCOMPARE(FeeStructureForm::editFrequencies().front().label,
                 QStringLiteral("Monthly (12 installments)"));
        QCOMPARE(FeeStructureForm::editFrequencies().back().label, QStringLiteral("One Time at Admission"));
        // This distinction decides which due field a new structure uses: recurring ones have a due
        // day each period, while yearly and one-time ones have a single due date.
        QVERIFY(FeeStructureForm::isRecurring("quarterly"));
        QVERIFY(!FeeStructureForm::isRecurring("yearly"));
        QVERIFY(!FeeStructureForm::isRecurring("one_time"));
    }
};

// Each test source has a main function of its own, so it has to be built as a separate program. No
// GUI is needed, as the forms are tested through their value structs.
QTEST_GUILESS_MAIN(TestFeesForms)
#include "tst_fees_forms.moc"
