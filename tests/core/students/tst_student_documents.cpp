/*
 * Checks the texts that the student documents show: initials, ID card faces and validity,
 * certificate serials, payloads and sheets, the certificate log, the printed directory and the
 * certificate templates. Each slot ending in "_data" fills a table, and Qt Test runs the slot of
 * the same name once per row, fetching the columns by name, so the names in addColumn and QFETCH
 * must agree. Records are written as short JSON texts and parsed on the spot. Every date or time a
 * result depends on is passed in, so the expected texts do not change with the day of the run. The
 * slots share no state and need no order among themselves.
 */
#include "core/students/CertificateIssue.h"
#include "core/students/CertificateLog.h"
#include "core/students/CertificateSheet.h"
#include "core/students/CertificateTemplate.h"
#include "core/students/StudentDirectoryPrint.h"
#include "core/students/StudentIdCard.h"
#include "core/students/StudentInitials.h"

#include "theme/AppTheme.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QtCore/qfloat16.h>

namespace {
// Takes any JSON value, not just an object: "null", "5" and a quoted text are used below as ids.
// Callers pass toUtf8() directly; that temporary lives until the end of the calling expression,
// which is long enough for the parse.
Json j(const char* text) {
    return Json::parse(text);
}
// Local time, on the full hour. The default of noon keeps a test clear of the day boundary; tests
// that need a second after midnight build their QDateTime themselves.
QDateTime at(int y, int m, int d, int h = 12) {
    return QDateTime(QDate(y, m, d), QTime(h, 0));
}
} // namespace

class TestStudentDocuments final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // One name, two expected results: "card" is for the style that takes two letters from a single
    // word, "directory" for the style that takes first letters only.
    void initials_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("card");
        QTest::addColumn<QString>("directory");
        QTest::newRow("two words") << "Eskil Torvan"
                                   << "ET"
                                   << "ET";
        // The only shape of name where the two styles part: "ES" takes the first two letters of
        // the word, "E" just the first one.
        QTest::newRow("one word") << "Eskil"
                                  << "ES"
                                  << "E";
        // With a single letter there is no second one to take, so both styles give one letter, in
        // upper case.
        QTest::newRow("one letter") << "e"
                                    << "E"
                                    << "E";
        // The letters come from the first and second word, not from the first and last: "van"
        // gives the V and "torvan" is left out.
        QTest::newRow("three words") << "eskil van torvan"
                                     << "EV"
                                     << "EV";
        // Splitting at single blanks would leave an empty piece between the two words; it must not
        // count as the second word.
        QTest::newRow("two blanks in a row") << "Eskil  Torvan"
                                             << "ET"
                                             << "ET";
        QTest::newRow("leading blanks") << "  Eskil"
                                        << "ES"
                                        << "E";
        // A name without any letters falls back to "ST" in both styles, so the place for the
        // initials is never left empty.
        QTest::newRow("blank only") << "   "
                                    << "ST"
                                    << "ST";
        QTest::newRow("empty") << ""
                               << "ST"
                               << "ST";
    }
    void initials() {
        QFETCH(QString, name);
        QFETCH(QString, card);
        QFETCH(QString, directory);
        QCOMPARE(StudentInitials::of(name, StudentInitials::Style::OneWordTwoLetters), card);
        QCOMPARE(StudentInitials::of(name, StudentInitials::Style::FirstLetters), directory);
    }

    // The rows pin one rule: a card runs to an anniversary of the admission. For a student who has
    // left, that is the first anniversary and then the card is expired; for one who continues, it
    // is the next anniversary still ahead of "now".
    void cardValidity_data() {
        QTest::addColumn<QString>("student");
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QString>("text");
        QTest::newRow("before the day")
            << R"({"admission_date":"2024-06-05"})" << at(2025, 6, 4, 23) << "Valid till: 05 Jun 2025";
        // One second into 5 June 2025 the card that ran "till 05 Jun 2025" is already expired, so
        // the printed day itself is no longer covered.
        QTest::newRow("left: from midnight expired")
            << R"({"admission_date":"2024-06-05","status":"Transferred"})"
            << QDateTime(QDate(2025, 6, 5), QTime(0, 0, 1)) << "⚠ EXPIRED";
        QTest::newRow("left years ago")
            << R"({"admission_date":"2019-06-05","status":"Inactive"})" << at(2026, 1, 1) << "⚠ EXPIRED";
        // The same admission and the same second as the row above, but without a leaving status:
        // the date moves on a year instead of expiring.
        QTest::newRow("continuing: next year's card")
            << R"({"admission_date":"2024-06-05"})" << QDateTime(QDate(2025, 6, 5), QTime(0, 0, 1))
            << "Valid till: 05 Jun 2026";
        // The date is carried past several anniversaries at once: admitted in 2019 and seen on 1
        // July 2026, the 2026 day has gone by, so 2027 is shown.
        QTest::newRow("continuing years on") << R"({"admission_date":"2019-06-05","status":"Active"})"
                                             << at(2026, 7, 1) << "Valid till: 05 Jun 2027";
        // An hour before midnight on the eve of the anniversary this year's date still holds. The
        // status is in lower case here, so its case must not matter.
        QTest::newRow("continuing, before this year's day")
            << R"({"admission_date":"2019-06-05","status":"active"})" << at(2026, 6, 4, 23)
            << "Valid till: 05 Jun 2026";
        // "Promoted" counts as continuing. 29 February 2020 becomes 1 March in a year without a
        // leap day; on 2 March 2026 that day has passed, which leaves 1 March 2027.
        QTest::newRow("promoted") << R"({"admission_date":"2020-02-29","status":"Promoted"})"
                                  << at(2026, 3, 2) << "Valid till: 01 Mar 2027";
        // One year after 29 February 2024 is taken as 1 March 2025. QDate::addYears would give 28
        // February instead, so swapping it in changes this result.
        QTest::newRow("leap day rolls over")
            << R"({"admission_date":"2024-02-29"})" << at(2024, 3, 1) << "Valid till: 01 Mar 2025";
        // Without an admission date the creation time stands in for it, and only its day counts.
        QTest::newRow("created_at with time")
            << R"({"created_at":"2024-01-10T08:30:00"})" << at(2024, 5, 1) << "Valid till: 10 Jan 2025";
        // With no date at all the card runs 365 days from now, not one calendar year: 2024 is a
        // leap year, so 1 January leads to 31 December and not to 1 January 2025.
        QTest::newRow("no date: 365 days on") << R"({})" << at(2024, 1, 1) << "Valid till: 31 Dec 2024";
        // A date in another notation is treated like a missing one, so the 365 days count from 2
        // March 2026.
        QTest::newRow("unreadable date")
            << R"({"admission_date":"05/04/2020"})" << at(2026, 3, 2) << "Valid till: 02 Mar 2027";
    }
    void cardValidity() {
        QFETCH(QString, student);
        QFETCH(QDateTime, now);
        QFETCH(QString, text);
        QCOMPARE(StudentIdCard::validity(j(student.toUtf8()), now).text(), text);
    }

    // Goes through both faces of the card with a filled school and student, then with null
    // records, then with names that are present but empty, since each case takes its own fallback.
    void cardFaces() {
        const Json school =
            j(R"({"name":"Morvesk Academy","city":"Pune","state":"","phone":"020-1","address":"1 Road"})");
        // The phone is a JSON number and there is no father_name, roll number, blood group or
        // admission number, so this one record covers conversion to text as well as the fallbacks.
        const Json student = j(R"({"first_name":"Eskil","last_name":"Torvan","guardian_name":"Dovrin",
            "school_class":{"id":5,"name":"Class 5"},"section":{"id":2,"name":"A"},"phone":9876543210})");
        const auto f = StudentIdCard::front(student, school, at(2026, 1, 1));
        QCOMPARE(f.headerName, QStringLiteral("MORVESK ACADEMY"));
        // The empty state is left out along with its separator, so the line is the city alone, in
        // upper case.
        QCOMPARE(f.headerSubline, QStringLiteral("PUNE"));
        QCOMPARE(f.tileLetter, QStringLiteral("M"));
        QCOMPARE(f.watermark, QStringLiteral("MORVESK"));
        QCOMPARE(f.initials, QStringLiteral("ET"));
        // Without a father's name the guardian's is shown in its place.
        QCOMPARE(f.fatherName, QStringLiteral("Dovrin"));
        QCOMPARE(f.rollNumber, QStringLiteral("—"));
        QCOMPARE(f.classSection, QStringLiteral("Class 5 – A"));
        QCOMPARE(f.bloodGroup, QStringLiteral("N/A"));
        QCOMPARE(f.mobile, QStringLiteral("9876543210"));
        // The asterisks stay even when there is no admission number; only the text between them
        // becomes a dash.
        QCOMPARE(f.admissionLine, QStringLiteral("*—*"));
        const auto b = StudentIdCard::back(school);
        QCOMPARE(b.phone, QStringLiteral("020-1"));
        QCOMPARE(b.website, QString());
        // City and state follow the street on a line of their own, and the empty state leaves no
        // comma behind.
        QCOMPARE(b.addressBlock, QStringLiteral("1 Road,\nPune"));

        // A null student and a null school must still give a complete face, with the built-in
        // header texts in place of the school's.
        const auto none = StudentIdCard::front(Json(), Json(), at(2026, 1, 1));
        QCOMPARE(none.headerName, QStringLiteral("SCHOOL MORVESKERP"));
        QCOMPARE(none.headerSubline, QStringLiteral("AFFILIATED TO CBSE"));
        QCOMPARE(none.classSection, QStringLiteral("Class"));
        // Here the keys exist but hold empty text, which has to end in the same kind of fallback
        // as a missing key instead of taking the first letter of nothing.
        const auto emptyName =
            StudentIdCard::front(j(R"({"first_name":""})"), j(R"({"name":""})"), at(2026, 1, 1));
        QCOMPARE(emptyName.tileLetter, QStringLiteral("S"));
        QCOMPARE(emptyName.initials, QStringLiteral("ST"));
        // The title is put in upper case, and a section adds a second dash with its name. Without
        // one the title ends after the class.
        QCOMPARE(StudentIdCard::sheetTitle("Class 5", ""), QStringLiteral("BULK STUDENT ID CARDS — CLASS 5"));
        QCOMPARE(StudentIdCard::sheetTitle("Class", "b"),
                 QStringLiteral("BULK STUDENT ID CARDS — CLASS — B"));
    }

    // The two id columns hold JSON text, so the notation decides the type: 5 is a number, "5" in
    // quotes is a text and null means nothing chosen. Rows without a status are students who count
    // as active.
    void cardListed_data() {
        QTest::addColumn<QString>("student");
        QTest::addColumn<QString>("classId");
        QTest::addColumn<QString>("sectionId");
        QTest::addColumn<bool>("listed");
        // Ids match by value across types, in both directions: here the student holds a text and
        // the choice is a number, in the next row it is the other way round.
        QTest::newRow("number class, text id") << R"({"class_id":"5"})"
                                               << "5"
                                               << "null" << true;
        QTest::newRow("text class, number id") << R"({"class_id":5})"
                                               << R"("5")"
                                               << "null" << true;
        // The nested class record wins over the plain class_id: 5 is listed although class_id says
        // 7.
        QTest::newRow("class record") << R"({"school_class":{"id":5},"class_id":7})"
                                      << "5"
                                      << "null" << true;
        QTest::newRow("other class") << R"({"class_id":6})"
                                     << "5"
                                     << "null" << false;
        // Without a class the card list stays empty. The certificate list further down does the
        // opposite and shows everyone when no class is chosen.
        QTest::newRow("no class chosen") << R"({"class_id":5})"
                                         << "null"
                                         << "null" << false;
        QTest::newRow("section matches") << R"({"class_id":5,"section":{"id":2}})"
                                         << "5"
                                         << "2" << true;
        QTest::newRow("section differs") << R"({"class_id":5,"section_id":3})"
                                         << "5"
                                         << "2" << false;
        QTest::newRow("empty section = all") << R"({"class_id":5,"section_id":3})"
                                             << "5"
                                             << R"("")" << true;
        // Promoted students still get a card and the status is compared without regard to case;
        // "Inactive" in the next row shuts the student out even though the class matches.
        QTest::newRow("promoted any case") << R"({"class_id":5,"status":"PROMOTED"})"
                                           << "5"
                                           << "null" << true;
        QTest::newRow("inactive") << R"({"class_id":5,"status":"Inactive"})"
                                  << "5"
                                  << "null" << false;
        // A list entry that is a plain text and not an object is left out quietly rather than read
        // as a record.
        QTest::newRow("not a record") << R"("x")"
                                      << "5"
                                      << "null" << false;
    }
    void cardListed() {
        QFETCH(QString, student);
        QFETCH(QString, classId);
        QFETCH(QString, sectionId);
        QFETCH(bool, listed);
        QCOMPARE(StudentIdCard::listed(j(student.toUtf8()), j(classId.toUtf8()), j(sectionId.toUtf8())),
                 listed);
    }

    // The proposal is a prefix, the year and 100 plus the student's id: id 12 in 2026 gives
    // TC-2026-112.
    void serial_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("id");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("serial");
        QTest::newRow("tc") << "Transfer Certificate"
                            << "12" << 2026 << "TC-2026-112";
        QTest::newRow("cc") << "Character Certificate"
                            << "7" << 2027 << "CC-2027-107";
        // Only the transfer certificate has its own prefix; any other type falls under CC.
        QTest::newRow("other type is cc") << "Bonafide"
                                          << "7" << 2027 << "CC-2027-107";
        QTest::newRow("text id") << "Transfer Certificate"
                                 << R"("12")" << 2026 << "TC-2026-112";
        // A missing id is counted as 1, which gives 101. The local id and the negative id below
        // end at the same number.
        QTest::newRow("no id") << "Transfer Certificate"
                               << "null" << 2026 << "TC-2026-101";
        QTest::newRow("local id") << "Transfer Certificate"
                                  << R"("loc_1712")" << 2026 << "TC-2026-101";
        // From here on the ids sit at the edges of the integer types. 9223372036854775807 plus 100
        // no longer fits a signed 64-bit number, so adding in qint64 would overflow.
        QTest::newRow("largest signed id") << "Transfer Certificate"
                                           << "9223372036854775807" << 2026 << "TC-2026-9223372036854775907";
        QTest::newRow("2^63") << "Transfer Certificate"
                              << "9223372036854775808" << 2026 << "TC-2026-9223372036854775908";
        // The largest unsigned 64-bit value plus 100 does not fit 64 bits at all; a plain unsigned
        // sum would wrap round to 99.
        QTest::newRow("largest unsigned id")
            << "Transfer Certificate"
            << "18446744073709551615" << 2026 << "TC-2026-18446744073709551715";
        // Twenty nines cannot be held in 64 bits even before adding. The carry runs through the
        // whole number and makes it one digit longer: 99999999999999999999 + 100 =
        // 100000000000000000099.
        QTest::newRow("long text id")
            << "Transfer Certificate"
            << R"("99999999999999999999")" << 2026 << "TC-2026-100000000000000000099";
        // A real number without a fraction counts as the whole number 12, so no "12.0" or "112.0"
        // gets into the serial.
        QTest::newRow("whole real id") << "Transfer Certificate"
                                       << "12.0" << 2026 << "TC-2026-112";
        QTest::newRow("negative id") << "Transfer Certificate"
                                     << "-9223372036854775808" << 2026 << "TC-2026-101";
    }
    void serial() {
        QFETCH(QString, type);
        QFETCH(QString, id);
        QFETCH(int, year);
        QFETCH(QString, serial);
        QCOMPARE(CertificateIssue::serialProposal(type, j(id.toUtf8()), year), serial);
    }

    // The year is put in words from 2000 to 2099 and stays in digits outside that range; 1998,
    // 2000, 2099 and 2100 stand on both sides of the two limits. Compound days take a hyphen
    // ("Twenty-First"), compound years do not ("Twenty Four").
    void dateWords_data() {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("words");
        QTest::newRow("2015") << QDate(2015, 5, 15) << "Fifteenth May Two Thousand Fifteen";
        QTest::newRow("2024") << QDate(2024, 4, 1) << "First April Two Thousand Twenty Four";
        QTest::newRow("2020") << QDate(2020, 3, 21) << "Twenty-First March Two Thousand Twenty";
        QTest::newRow("2000") << QDate(2000, 1, 1) << "First January Two Thousand";
        QTest::newRow("2010") << QDate(2010, 2, 2) << "Second February Two Thousand Ten";
        QTest::newRow("1998") << QDate(1998, 6, 3) << "Third June 1998";
        QTest::newRow("2099") << QDate(2099, 12, 31) << "Thirty-First December Two Thousand Ninety Nine";
        QTest::newRow("2100") << QDate(2100, 1, 30) << "Thirtieth January 2100";
    }
    void dateWords() {
        QFETCH(QDate, date);
        QFETCH(QString, words);
        QCOMPARE(CertificateIssue::dateToWords(date), words);
    }

    // The filters are tried against the one student that issueListed() builds: class 5, section
    // "2", admission number ADM-9, roll number 14. A null id switches its filter off.
    void issueListed_data() {
        QTest::addColumn<QString>("classId");
        QTest::addColumn<QString>("sectionId");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("listed");
        QTest::newRow("all") << "null"
                             << "null"
                             << "" << true;
        QTest::newRow("class as text") << R"("5")"
                                       << "null"
                                       << "" << true;
        QTest::newRow("other class") << "6"
                                     << "null"
                                     << "" << false;
        // The section filters on its own, with no class chosen, and the number 2 matches the
        // student's text "2".
        QTest::newRow("section alone") << "null"
                                       << "2"
                                       << "" << true;
        // The query is trimmed first and then looked for anywhere in the name without regard to
        // case, so "TORV" finds "Torvan".
        QTest::newRow("name any case, trimmed") << "null"
                                                << "null"
                                                << "  TORV " << true;
        QTest::newRow("admission") << "null"
                                   << "null"
                                   << "adm-9" << true;
        // The roll number is a JSON number in the record and has to be turned into text before the
        // query can match it.
        QTest::newRow("roll") << "null"
                              << "null"
                              << "14" << true;
        QTest::newRow("no match") << "null"
                                  << "null"
                                  << "zz" << false;
    }
    void issueListed() {
        QFETCH(QString, classId);
        QFETCH(QString, sectionId);
        QFETCH(QString, query);
        QFETCH(bool, listed);
        const Json student =
            j(R"({"first_name":"Eskil","last_name":"Torvan","admission_number":"ADM-9","roll_number":14,
                  "class_id":5,"section":{"id":"2"}})");
        QCOMPARE(CertificateIssue::listed(student, j(classId.toUtf8()), j(sectionId.toUtf8()), query),
                 listed);
        // With every filter off, the only ground left for refusal is that the entry is not a
        // record.
        QVERIFY(!CertificateIssue::listed(Json("x"), Json(), Json(), QString()));
    }

    // Follows one student from the initial form through an edit to the payload, for both
    // certificate types, because they fill some of the same keys from different form fields.
    void issuePayload() {
        // The record uses other key names than the student in issueListed(), such as admission_no
        // and section_name, so the payload must accept these variants too.
        const Json student = j(R"({"id":12,"first_name":"Eskil","last_name":"Torvan","admission_no":"A-1",
            "dob":"2015-05-15","admission_date":"2024-04-01","father_name":"Dovrin",
            "school_class":{"id":5,"name":"Class 10"},"section_name":"A"})");
        const QString tc = CertificateIssue::transferType();
        CertificateIssue::Form form = CertificateIssue::initialForm(tc, student, at(2026, 9, 15));
        QCOMPARE(form.serial, QStringLiteral("TC-2026-112"));
        // Blanks around typed values are put in on purpose; the payload must carry "TC-1" and
        // "Good" without them.
        form.serial = QStringLiteral("  TC-1 ");
        form.conduct = QStringLiteral(" Good ");
        form.rating = QStringLiteral("Very Good");
        const Json p = CertificateIssue::payload(tc, student, form);
        // Collected in the order of iteration, so the comparison below fixes the order of the keys
        // as well as the set. A sorted object would start with academic_conduct and fail; a new
        // key in the payload has to be added here at its place.
        QStringList keys;
        for (const auto& [key, value] : p.items())
            keys << toQString(key);
        QCOMPARE(keys, (QStringList{"student_id",
                                    "student_name",
                                    "student_adm",
                                    "certificate_type",
                                    "type",
                                    "certificate_number",
                                    "issue_date",
                                    "leaving_date",
                                    "reason_for_leaving",
                                    "promotion_status",
                                    "academic_conduct",
                                    "dues_status",
                                    "conduct_rating",
                                    "remarks",
                                    "dob_in_words",
                                    "dob_formatted",
                                    "adm_formatted",
                                    "class_section",
                                    "father_name",
                                    "mother_name"}));
        // The id keeps its JSON type: a number in the record stays a number in the payload.
        QCOMPARE(p["student_id"], Json(12));
        QCOMPARE(p["student_name"], Json("Eskil Torvan"));
        QCOMPARE(p["student_adm"], Json("A-1"));
        QCOMPARE(p["certificate_number"], Json("TC-1"));
        QCOMPARE(p["issue_date"], Json("2026-09-15"));
        QCOMPARE(p["academic_conduct"], Json("Good"));
        // The transfer certificate keeps conduct and rating apart: "Good" and "Very Good" each
        // reach their own key.
        QCOMPARE(p["conduct_rating"], Json("Very Good"));
        QCOMPARE(p["dob_in_words"], Json("Fifteenth May Two Thousand Fifteen"));
        QCOMPARE(p["dob_formatted"], Json("15 May, 2015"));
        QCOMPARE(p["adm_formatted"], Json("01 Apr, 2024"));
        // Certificates write the section in brackets, whereas the card face above joins it with a
        // dash.
        QCOMPARE(p["class_section"], Json("Class 10 (A)"));
        QCOMPARE(p["mother_name"], Json("—"));

        const QString cc = CertificateIssue::characterType();
        CertificateIssue::Form ccForm = CertificateIssue::initialForm(cc, student, at(2026, 9, 15));
        // Only the rating is set by hand for the character certificate, and academic_conduct below
        // is expected to carry that same word.
        ccForm.rating = QStringLiteral("Good");
        const Json c = CertificateIssue::payload(cc, student, ccForm);
        QCOMPARE(c["academic_conduct"], Json("Good"));
        QCOMPARE(c["leaving_date"], Json("2026-09-15"));
        QCOMPARE(c["reason_for_leaving"], Json("Completed Course of Study"));
    }

    // A sparse student must give empty values, not made-up ones: the id stays null, the admission
    // number is empty, and a birth date in day/month/year notation is not interpreted but left out
    // of both date fields.
    void issueInventsNothing() {
        const Json student = j(R"({"name":"Eskil","dob":"15/05/2015"})");
        const QString tc = CertificateIssue::transferType();
        const Json p = CertificateIssue::payload(tc, student,
                                                 CertificateIssue::initialForm(tc, student, at(2026, 1, 1)));
        QCOMPARE(p["student_id"], Json());
        QCOMPARE(p["student_adm"], Json(""));
        QCOMPARE(p["dob_in_words"], Json(""));
        QCOMPARE(p["dob_formatted"], Json(""));
        QCOMPARE(p["adm_formatted"], Json(""));
        QCOMPARE(p["class_section"], Json("Class"));
        QCOMPARE(CertificateIssue::dobLine(student), QStringLiteral("DOB: —"));
    }

    // "blank" names the form field that the test empties, and "messages" lists all complaints
    // expected, so a second, unwanted message fails the row as well.
    void issueCheck_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("blank");
        QTest::addColumn<QStringList>("messages");
        QTest::newRow("all filled") << "Transfer Certificate"
                                    << "" << QStringList{};
        QTest::newRow("serial") << "Character Certificate"
                                << "serial" << QStringList{"Serial Number is required"};
        // The promotion status belongs to the transfer certificate alone; an empty one must not
        // hold up a character certificate.
        QTest::newRow("cc ignores tc fields") << "Character Certificate"
                                              << "promotion" << QStringList{};
        QTest::newRow("promotion") << "Transfer Certificate"
                                   << "promotion" << QStringList{"Promotion status required"};
        QTest::newRow("conduct") << "Transfer Certificate"
                                 << "conduct" << QStringList{"Conduct rating required"};
        QTest::newRow("dues") << "Transfer Certificate"
                              << "dues" << QStringList{"Dues status required"};
    }
    void issueCheck() {
        QFETCH(QString, type);
        QFETCH(QString, blank);
        QFETCH(QStringList, messages);
        // The initial form of an empty student already passes the check, as the "all filled" row
        // shows, so each message below comes from the one field emptied here.
        CertificateIssue::Form form = CertificateIssue::initialForm(type, Json::object(), at(2026, 1, 1));
        // Serial and conduct are set to blanks and not to empty text, so a check that does not
        // trim would let them through.
        if (blank == "serial")
            form.serial = "  ";
        if (blank == "promotion")
            form.promotion = "";
        if (blank == "conduct")
            form.conduct = " ";
        if (blank == "dues")
            form.dues = "";
        QStringList got;
        // Only the messages and their order are compared; which field a message is attached to is
        // not tested here.
        for (const auto& [field, message] : CertificateIssue::check(type, form))
            got << message;
        QCOMPARE(got, messages);
        QCOMPARE(
            CertificateIssue::issuedText(CertificateIssue::transferType(), " TC-2026-112 ", "Eskil Torvan"),
            QStringLiteral("Transfer Certificate TC-2026-112 successfully issued for Eskil Torvan!"));
    }

    // Reads stored certificate records back into the printed sheet. The records have gaps on
    // purpose, because the sheet has to form full sentences from whatever is there.
    void sheet() {
        const Json school = j(R"({"name":"Morvesk Academy","city":"Pune","state":"MH"})");
        const Json record =
            j(R"({"certificate_type":"Transfer Certificate","certificate_number":"TC-2026-112",
            "student_name":"Eskil","student_adm":"A-1","issue_date":"2026-09-15","academic_conduct":null,
            "conduct_rating":"Good","dob_formatted":"","dob_in_words":""})");
        const auto s = CertificateSheet::read(record, school);
        QCOMPARE(s.schoolName, QStringLiteral("MORVESK ACADEMY"));
        QCOMPARE(s.schoolLine, QStringLiteral("Pune, MH"));
        QCOMPARE(CertificateSheet::title(s), QStringLiteral("Official Transfer Certificate (TC-2026-112)"));
        QCOMPARE(s.issueDate, QStringLiteral("15 Sep 2026"));
        const QString text = CertificateSheet::plainText(s);
        // The record has no leaving date, so the issue date takes its place; the missing reason
        // shows as a dash.
        QVERIFY(text.contains("2. Date of leaving the school: 15 Sep 2026 on account of —."));
        // academic_conduct is null in the record, so the sentence falls back to conduct_rating.
        QVERIFY(text.contains("5. General conduct and moral character: Good."));
        QVERIFY(text.contains("Register is —.\n"));
        QVERIFY(text.contains("Son / Daughter of Shri —"));
        // The paragraph is a list of runs, and the student's name is a run of its own with both
        // flags set, so it can be set off from the words around it.
        QCOMPARE(s.paragraph[1], (CertificateSheet::Run{"Eskil", true, true}));

        const auto c = CertificateSheet::read(
            j(R"({"certificate_type":"Character Certificate","leaving_date":"2026-01-01","issue_date":"next week"})"),
            Json());
        QCOMPARE(c.schoolName, QString());
        // An issue date that cannot be read is shown as it was written; only a missing one becomes
        // a dash, as checked further down.
        QCOMPARE(c.issueDate, QStringLiteral("next week"));
        // The record does hold a leaving date, but the text of a character certificate must not
        // mention it.
        QVERIFY(!CertificateSheet::plainText(c).contains("leaving"));
        QVERIFY(CertificateSheet::plainText(c).contains("3. To the best of our knowledge"));
        QCOMPARE(CertificateSheet::read(Json::object(), Json()).issueDate, QStringLiteral("—"));
        // A record without a type counts as a transfer certificate. The next check shows that the
        // type may also stand under the shorter key "type".
        QVERIFY(CertificateSheet::read(Json::object(), Json()).transfer);
        QVERIFY(!CertificateSheet::read(j(R"({"type":"Character Certificate"})"), Json()).transfer);
    }

    void logRows_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("adm");
        QTest::addColumn<bool>("transfer");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("by");
        QTest::newRow("full")
            << R"({"certificate_number":"TC-1","student_name":"E","student_adm":"A","certificate_type":"Transfer Certificate","issue_date":"2026-09-15","issued_by":"Office"})"
            << "TC-1"
            << "E"
            << "Admission No: A" << true << "15 Sep, 2026"
            << "Office";
        // Every value sits at its second-choice place: name and admission number in the nested
        // student, the type under "type", the issuer in the creator record. An unreadable date is
        // passed through unchanged.
        QTest::newRow("fallbacks")
            << R"({"student":{"name":"S","admission_number":"B"},"type":"Character Certificate","issue_date":"next week","creator":{"name":"Head"}})"
            << "—"
            << "S"
            << "Admission No: B" << false << "next week"
            << "Head";
        // An empty record still gives a full row: dashes for the texts, transfer as the type and a
        // fixed issuer.
        QTest::newRow("empty") << R"({})"
                               << "—"
                               << "—"
                               << "Admission No: —" << true << "—"
                               << "Admin / System";
    }
    // QTEST compares with the named column directly, so only the record itself has to be fetched.
    void logRows() {
        QFETCH(QString, record);
        const Json r = j(record.toUtf8());
        QTEST(CertificateLog::number(r), "number");
        QTEST(CertificateLog::studentName(r), "name");
        QTEST(CertificateLog::admissionLine(r), "adm");
        QTEST(CertificateLog::isTransfer(r), "transfer");
        QTEST(CertificateLog::issueDate(r), "date");
        QTEST(CertificateLog::issuedBy(r), "by");
    }

    // Builds the page from three entries: a full record with markup in its name, a nearly empty
    // one and a value that is no record. The list holds pointers, so the three values must outlive
    // the calls.
    void directoryHtml() {
        Json a = j(R"({"admission_number":"A1","roll_number":3,"class_name":"Class 5","section_name":"A",
            "phone":"98","status":"ACTIVE","father_name":"Dovrin"})");
        a["name"] = "<b>Eskil</b> & \"T\"";
        const Json b = j(R"({"status":"Inactive"})");
        const Json notRecord = Json("x");
        StudentDirectoryPrint::Page page{"Morvesk <Academy>", "2026-27", at(2026, 9, 15, 15),
                                         "https://example.org/school/students",
                                         AppTheme::css(StudentDirectoryPrint::styleSheet())};
        const QString html = StudentDirectoryPrint::html({&a, &b, &notRecord}, page);
        QVERIFY(html.startsWith("<!DOCTYPE html>"));
        // The page's colours are the theme's, every token resolved.
        QVERIFY(html.contains(AppTheme::cssColor(AppColors::slate900)));
        // Theme colours are written as tokens beginning with "@" and must all be replaced, while
        // "@page" is a CSS rule of its own and has to come through the replacement untouched.
        QVERIFY(!html.contains("@slate"));
        QVERIFY(html.contains("@page"));
        QVERIFY(html.contains("<meta charset=\"utf-8\">"));
        QVERIFY(html.contains("<title>Students Directory - Morvesk &lt;Academy&gt;</title>"));
        // The name has to appear escaped, and the next check makes sure that the raw tag is not in
        // the page a second time.
        QVERIFY(html.contains("&lt;b&gt;Eskil&lt;/b&gt; &amp; &quot;T&quot;"));
        QVERIFY(!html.contains("<b>Eskil"));
        for (const char* cell : {">#</th>", ">Admission No</th>", ">Student</th>", ">Class/Section</th>",
                                 ">Mobile</th>", ">Status</th>", ">Fee</th>"})
            QVERIFY2(html.contains(cell), cell);
        // The entry that is no record gets a row too, which keeps the row count equal to the total
        // printed below.
        QCOMPARE(html.count("<tr>"), 1 + 3);           // the header row and one per entry
        QCOMPARE(html.count("badge badge-active"), 2); // "ACTIVE" and the entry without a status
        // An entry without a name is called by its position in the list; the third one is the
        // plain text.
        QVERIFY(html.contains("Student 3"));
        QVERIFY(html.contains("Total: 3 student(s)"));
        // One time appears in two notations, the long one in the page's own line and a short
        // month/day/year one.
        QVERIFY(html.contains("Printed on: 15 Sep 2026, 03:00 PM | Session: 2026-27"));
        QVERIFY(html.contains("9/15/26, 3:00 PM"));
        QVERIFY(html.contains("setTimeout(function () { window.print(); }, 400)"));
        QVERIFY(html.contains("Class 5 (A)"));
        QVERIFY(html.contains("— (—)"));

        // The copied text is tab-separated, one student per line, and differs from the page in
        // detail: a hyphen stands for a missing value, there is no blank before the section's
        // bracket, and the name is not escaped because this is no HTML.
        const QString copy = StudentDirectoryPrint::copyText({&a, &b}, page);
        const QStringList lines = copy.split('\n');
        QCOMPARE(lines[0], QStringLiteral("Students Directory — Morvesk <Academy>"));
        QCOMPARE(lines[1], QStringLiteral("Session: 2026-27 | Date: 15 Sep 2026, 03:00 PM | Total: 2"));
        QCOMPARE(lines[2],
                 QStringLiteral("#\tAdmission No\tStudent Name\tRoll\tClass & Section\tMobile\tStatus"));
        QCOMPARE(lines[3], QStringLiteral("1\tA1\t<b>Eskil</b> & \"T\"\t3\tClass 5(A)\t98\tACTIVE"));
        QCOMPARE(lines[4], QStringLiteral("2\t-\t-\t-\t-(-)\t-\tInactive"));
        QVERIFY(copy.endsWith('\n'));
        // An empty list still gives the title, the session line and the column heads, each ended
        // by a line feed.
        QCOMPARE(StudentDirectoryPrint::copyText({}, page).count('\n'), 3);
        QCOMPARE(StudentDirectoryPrint::previewTitle(0),
                 QStringLiteral("Students Directory — Print / PDF Preview (0 records)"));
    }

    // A name with line breaks, a tab or a right-to-left override keeps its row whole and its
    // direction marks inside itself, in the printed page and in the copied text.
    void directoryNamesStayInTheirRow() {
        Json a = j(R"({"admission_number":"A1","status":"Active"})");
        // U+202E turns the direction of the text after it, which would otherwise run on into the
        // neighbouring cells.
        a["name"] = "Asha\nRao\t\u202Egnp.exe";
        a["father_name"] = "Dev\r\nRao";
        StudentDirectoryPrint::Page page{"School", "2026-27", at(2026, 9, 15, 15), "https://example.org",
                                         AppTheme::css(StudentDirectoryPrint::styleSheet())};
        const QString html = StudentDirectoryPrint::html({&a}, page);
        // The line break and the tab each become a blank. The name is then wrapped in U+2068 and
        // U+2069, which isolate it so that the override ends with the name.
        QVERIFY(html.contains(QStringLiteral("<b>\u2068Asha Rao \u202Egnp.exe\u2069</b>")));
        // A carriage return with its line feed becomes one blank, not two, and a name without
        // direction marks gets no isolating characters.
        QVERIFY(html.contains(QStringLiteral(">Dev Rao</span>")));
        const QStringList lines = StudentDirectoryPrint::copyText({&a}, page).split('\n');
        QCOMPARE(lines.size(), 5); // three heading lines, the student, the final line feed
        QCOMPARE(lines[3], QStringLiteral("1\tA1\t\u2068Asha Rao \u202Egnp.exe\u2069\t-\t-(-)\t-\tActive"));
    }

    // The caret is expected right behind the inserted text, closing tag included, and a tag
    // without a selection gets "Text here" as its content.
    void templateEdits_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");
        // Traced: "a" is 1, the opening tag 8, "Text here" 9 and the closing tag 9, which puts the
        // caret at 27, in front of "bc".
        QTest::newRow("bold at caret") << "abc" << 1 << 1 << "strong"
                                       << "a<strong>Text here</strong>bc" << 27;
        QTest::newRow("italic selection") << "Excellent" << 0 << 9 << "em"
                                          << "<em>Excellent</em>" << 18;
        // A position of -1 stands for no known caret, so the tag goes to the end of the text.
        QTest::newRow("no selection appends") << "x" << -1 << -1 << "p"
                                              << "x<p>Text here</p>" << 17;
        // The range 0 to 5 reaches past a text of length 1. It is dropped as a whole and not cut
        // to fit, so "x" stays in front of the tag and is not wrapped.
        QTest::newRow("beyond text appends") << "x" << 0 << 5 << "p"
                                             << "x<p>Text here</p>" << 17;
        // "center" is no tag of its own here but a styled div: 33 characters of opening tag, 2 of
        // text and 6 of closing tag make 41.
        QTest::newRow("center") << "ab" << 0 << 2 << "center"
                                << "<div style=\"text-align: center;\">ab</div>" << 41;
    }
    void templateEdits() {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, tag);
        const auto edit = CertificateTemplate::insertTag(text, start, end, tag);
        QTEST(edit.text, "result");
        QTEST(edit.caret, "caret");
    }

    // The table replaces the selected "X" instead of wrapping it, unlike the tags in
    // templateEdits().
    void templateTableAndVariables() {
        const auto table = CertificateTemplate::insertTag("aXb", 1, 2, "table");
        QCOMPARE(table.text, "a" + CertificateTemplate::tableSnippet() + "b");
        QVERIFY(CertificateTemplate::tableSnippet().startsWith('\n'));
        QVERIFY(CertificateTemplate::tableSnippet().contains("{class} ({section})"));
        // Appending puts a blank between the text and the variable; replacing a selection, as
        // below, adds none.
        const auto appended = CertificateTemplate::insertVariable("body", -1, -1, "{name}");
        QCOMPARE(appended.text, QStringLiteral("body {name}"));
        const auto replaced = CertificateTemplate::insertVariable("a sel b", 2, 5, "{dob}");
        QCOMPARE(replaced.text, QStringLiteral("a {dob} b"));
        // The variable starts at 2 and is 5 characters long, so the caret stands at 7.
        QCOMPARE(replaced.caret, 7);
    }

    void templateDefaults() {
        const auto tc = CertificateTemplate::defaults("tc");
        const auto cc = CertificateTemplate::defaults("cc");
        QCOMPARE(tc.title, QStringLiteral("Transfer Certificate"));
        QCOMPARE(cc.title, QStringLiteral("Character Certificate"));
        QCOMPARE(tc.widthMm, 297);
        QCOMPARE(tc.orientation, QStringLiteral("landscape"));
        // Matches lower-case letters and underscores only; a placeholder with a digit or a capital
        // would not be counted below.
        const QRegularExpression placeholder(QStringLiteral("\\{[a-z_]+\\}"));
        // Counts through a set, so a placeholder used several times in a body counts once.
        auto distinct = [&](const QString& body) {
            QSet<QString> found;
            for (const auto& m : placeholder.globalMatch(body))
                found.insert(m.captured());
            return found.size();
        };
        // These totals are fixed on purpose: adding or removing a placeholder in a default body
        // means changing the number here too.
        QCOMPARE(distinct(tc.body), 23);
        QCOMPARE(distinct(cc.body), 15);
        QVERIFY(cc.body.contains("TO WHOMSOEVER IT MAY CONCERN"));
        // The group of custom fields has to stay last in the palette, since the tests reach it
        // through back().
        QCOMPARE(tc.palette().back().title, QStringLiteral("Custom Transfer Certificate Fields"));
        QCOMPARE(tc.palette().back().variables.size(), 6);
        QCOMPARE(cc.palette().back().variables.size(), 2);
        // Sums the group sizes without removing repeats, so a variable offered in two groups would
        // count twice.
        int all = 0;
        for (const auto& c : tc.palette())
            all += static_cast<int>(c.variables.size());
        QCOMPARE(all, 25);
    }

    void templatePaperAndSaving() {
        auto t = CertificateTemplate::defaults("tc");
        t.choosePaper("a5_portrait");
        // "custom" sets no size of its own: it keeps the 148 by 210 of the A5 paper chosen just
        // before, as a starting point for the user.
        t.choosePaper("custom");
        QCOMPARE(t.widthMm, 148);
        QCOMPARE(t.heightMm, 210);
        QCOMPARE(t.orientation, QStringLiteral("portrait"));
        t.choosePaper("a4_portrait");
        QCOMPARE(t.widthMm, 210);
        QCOMPARE(t.heightMm, 297);
        // Text that is no whole number gives the fallback, while blanks around a number are
        // accepted.
        QCOMPARE(CertificateTemplate::wholeOr("abc", 20), 20);
        QCOMPARE(CertificateTemplate::wholeOr("", 20), 20);
        QCOMPARE(CertificateTemplate::wholeOr(" 35 ", 20), 35);
        t.marginTop = 5;
        t.body = "edited";
        t.fontFamily = "Georgia";
        // A round trip through JSON must bring back the edited fields and the paper. The kind of
        // template is passed in separately, as it decides the defaults for anything missing.
        const auto back = CertificateTemplate::fromJson("tc", t.toJson());
        QCOMPARE(back.body, QStringLiteral("edited"));
        QCOMPARE(back.marginTop, 5);
        QCOMPARE(back.fontFamily, QStringLiteral("Georgia"));
        QCOMPARE(back.paperSize, QStringLiteral("a4_portrait"));
        // Values of the wrong type are replaced by the defaults field by field: the numeric body
        // gives the default body and the text margin gives 20.
        const auto broken = CertificateTemplate::fromJson("cc", j(R"({"body":5,"margin_top":"x"})"));
        QCOMPARE(broken.body, CertificateTemplate::defaultBody("cc"));
        QCOMPARE(broken.marginTop, 20);
        QCOMPARE(back.savedText(),
                 QStringLiteral("Transfer Certificate layout template saved successfully!"));
    }
};

// Runs with a QCoreApplication, so no display is needed. The include after it brings in the moc
// output, which a class with Q_OBJECT needs when it is defined in a .cpp.
QTEST_GUILESS_MAIN(TestStudentDocuments)
#include "tst_student_documents.moc"
