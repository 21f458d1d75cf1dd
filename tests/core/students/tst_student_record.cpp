/*
 * Checks how student JSON is read by StudentRecord and then exported by StudentDirectoryCsv. The
 * record tests pin which of several alternative field names wins, how numbers and text are
 * unified, and what replaces missing values. The CSV tests compare complete output, including the
 * byte order mark, header, quoting and skipped entries. Table-driven tests take their input from
 * the matching "_data" slot, which QTest runs first, and no test depends on another.
 */
#include "core/students/StudentDirectoryCsv.h"
#include "core/students/StudentRecord.h"

#include <QTest>

namespace {
// Comparing the serialised form keeps the JSON type visible: the number 3 dumps as 3, while the
// text "9" keeps its quotes.
QString dumped(const Json& value) {
    return QString::fromStdString(value.dump());
}
Json j(const char* text) {
    return Json::parse(text);
}
// The column order here fixes the cell indexes used below, such as 3 for Class and 4 for Section.
// The header is written without quotes, unlike the data rows.
const QString kHeader = QStringLiteral(
    "Admission Number,Admission Date,Name,Class,Section,Roll Number,Date of Birth,Gender,Category,Religion,"
    "Mobile Number,Alternate Mobile,Email,Father's Name,Mother's Name,Address,City,State,Pin Code,"
    "Aadhar Number,Blood Group,Previous School,Enrolled Subjects,Status\n");
} // namespace

class TestStudentRecord final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void names_data() {
        // Values streamed into a row fill the columns in this order, and QFETCH finds them by
        // these names, so the two must change together.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("full");
        // The two functions prefer different fields: displayName joins first_name and last_name to
        // "Eskil Torvan", while fullName takes name, "E T".
        QTest::newRow("first and last") << R"({"first_name":"Eskil","last_name":"Torvan","name":"E T"})"
                                        << "Eskil Torvan"
                                        << "E T";
        QTest::newRow("first only") << R"({"first_name":"Eskil"})"
                                    << "Eskil"
                                    << "Eskil";
        QTest::newRow("name only") << R"({"name":"Eskil Torvan"})"
                                   << "Eskil Torvan"
                                   << "Eskil Torvan";
        // Only displayName has a placeholder; fullName stays empty, so a caller can tell that no
        // name is stored.
        QTest::newRow("nothing") << R"({})"
                                 << "Student"
                                 << "";
        // An empty first_name still stops displayName from falling back to name, so the result is
        // empty rather than "X". Only a missing or null field lets the fallback happen.
        QTest::newRow("empty first name counts") << R"({"first_name":"","name":"X"})"
                                                 << ""
                                                 << "X";
        // With first_name null, displayName takes "Mira" from name and still appends last_name.
        // fullName returns name alone.
        QTest::newRow("null skipped") << R"({"first_name":null,"name":"Mira","last_name":"Oss"})"
                                      << "Mira Oss"
                                      << "Mira";
        // JSON that is not an object must give the same results as an empty record, not throw.
        QTest::newRow("not a record") << R"([1,2])"
                                      << "Student"
                                      << "";
    }
    void names() {
        QFETCH(QString, record);
        QFETCH(QString, display);
        QFETCH(QString, full);
        const Json s = Json::parse(record.toStdString());
        QCOMPARE(StudentRecord::displayName(s), display);
        QCOMPARE(StudentRecord::fullName(s), full);
    }

    void placement_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("label");
        QTest::newRow("class record with section record")
            << R"({"school_class":{"id":5,"name":"Class 5"},"section":{"id":1,"section_name":"A"}})"
            << "Class 5 (A)";
        // The class and section may come from different shapes: here the class is a nested record
        // and the section a flat field.
        QTest::newRow("class record without name uses class_name")
            << R"({"class":{"id":5,"class_name":"V"},"section_name":"B"})"
            << "V (B)";
        QTest::newRow("flat names") << R"({"class_name":"Class 2","section_name":"C"})"
                                    << "Class 2 (C)";
        QTest::newRow("class text value") << R"({"class":"Class 9"})"
                                          << "Class 9";
        // The text "null" counts as missing. Without a class the section is dropped too, so the
        // label is a dash and not "(A)".
        QTest::newRow("class null text") << R"({"class_name":"null","section_name":"A"})"
                                         << "—";
        QTest::newRow("section null text") << R"({"class_name":"Class 1","section":"null"})"
                                           << "Class 1";
        QTest::newRow("empty section") << R"({"class_name":"Class 1","section_name":""})"
                                       << "Class 1";
        QTest::newRow("nothing") << R"({})"
                                 << "—";
    }
    void placement() {
        QFETCH(QString, record);
        QFETCH(QString, label);
        QCOMPARE(StudentRecord::classSectionLabel(Json::parse(record.toStdString())), label);
    }

    void values() {
        // Mixes numbers and text on purpose: admission_no and phone are numbers but read as
        // strings, while total_fee is text but reads as 4500.5.
        const Json s =
            j(R"({"id":7,"admission_no":1203,"roll_no":"12","phone":9876543210, )"
              R"("guardian_name":"G","status":null,"pending_fee":"abc","total_fee":"4500.5","discount":250, )"
              R"("academic_session":{"id":3,"name":"2024-25"},"is_offline_pending":true} )");
        QCOMPARE(StudentRecord::admissionNumber(s), QStringLiteral("1203"));
        QCOMPARE(StudentRecord::rollNumber(s), QStringLiteral("12"));
        QCOMPARE(StudentRecord::mobile(s), QStringLiteral("9876543210"));
        // The guardian is used only by the function that names it; fatherName stays empty so the
        // two cases can be told apart.
        QCOMPARE(StudentRecord::fatherName(s), QString());
        QCOMPARE(StudentRecord::fatherOrGuardianName(s), QStringLiteral("G"));
        // A null status is treated like a missing one and becomes "Active".
        QCOMPARE(StudentRecord::status(s), QStringLiteral("Active"));
        QCOMPARE(StudentRecord::rowKey(s), QStringLiteral("7"));
        QVERIFY(!StudentRecord::pendingFee(s)); // unreadable amounts are unknown, never 0
        QCOMPARE(*StudentRecord::totalFee(s), 4500.5);
        QCOMPARE(*StudentRecord::discount(s), 250.0);
        QCOMPARE(StudentRecord::sessionName(s), QStringLiteral("2024-25"));
        QCOMPARE(dumped(StudentRecord::sessionId(s)), dumped(Json(3)));
        QVERIFY(StudentRecord::isOfflinePending(s));

        const Json flat = j(R"({"admission_number":"A-1","session_name":"Old","session_id":"9"})");
        // Without an id the admission number becomes the row key. The record above has both, and
        // its id 7 wins over 1203.
        QCOMPARE(StudentRecord::rowKey(flat), QStringLiteral("A-1"));
        QCOMPARE(dumped(StudentRecord::sessionId(flat)), dumped(Json("9")));
        QVERIFY(!StudentRecord::pendingFee(j("{}")));
        // Only a JSON boolean marks a record as pending; the text "true" does not.
        QVERIFY(!StudentRecord::isOfflinePending(j(R"({"is_offline_pending":"true"})")));
    }

    void address_data() {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QString>("line");
        QTest::newRow("all") << R"({"address":"1 Lane","city":"Pune","state":"MH","pin_code":411001})"
                             << "1 Lane, Pune, MH, 411001";
        QTest::newRow("city and pin") << R"({"city":"Pune","pin_code":"411001"})"
                                      << "Pune, 411001";
        // Blank and dash parts leave no separator behind, so only "MH" remains, without a leading
        // comma.
        QTest::newRow("blank and dash skipped") << R"({"address":"  ","city":"—","state":"MH"})"
                                                << "MH";
        QTest::newRow("nothing") << R"({})"
                                 << "—";
    }
    void address() {
        QFETCH(QString, record);
        QFETCH(QString, line);
        QCOMPARE(StudentRecord::addressLine(Json::parse(record.toStdString())), line);
    }

    void csvEmpty() {
        const QString text = StudentDirectoryCsv::build({});
        // Even an empty export starts with the byte order mark, by which spreadsheet programs
        // recognise UTF-8, followed by the header.
        QCOMPARE(text, QStringLiteral("\uFEFF") + kHeader);
        QCOMPARE(StudentDirectoryCsv::subtitle(0),
                 QStringLiteral("0 student registry records exported (1:1 website schema)"));
    }

    void csvRows() {
        // The first record covers nested class and section, a date with a time part, and subjects
        // given as records, text and a number. The second entry is not an object and must yield no
        // line. The third covers flat fields, a padded name and dates that cannot be read.
        Json rows = j(
            R"([ )"
            R"({"admission_number":"ADM-7","admission_date":"2024-06-05","first_name":"Eskil", )"
            R"("school_class":{"id":5,"class_name":"Class 5"},"section":{"section_name":"A"},"roll_number":12, )"
            R"("dob":"2012-01-31T00:00:00Z","gender":"Male","mobile":"98","phone":"11","alt_mobile":"22", )"
            R"("father_name":"placeholder","current_address":"Lane, 4","pincode":411001, )"
            R"("aadhaar_number":"1234","subjects":[{"name":"Maths"},{"subject_name":"Science"},{"name":""},"Art",3]}, )"
            R"("not a record", )"
            R"({"name":" Mira ","class":"Class 9","section":"B","admission_date":"null","date_of_birth":"someday", )"
            R"("enrolled_subjects":"Maths, Art","status":"Inactive","class_name":"Nine"} )"
            R"(] )");
        // Set after parsing to avoid nested escapes. Inside a quoted cell each quote is doubled,
        // so the value is expected as "Say ""Hi""" with its outer quotes.
        rows[0]["father_name"] = "Say \"Hi\"";
        // The pointers refer to elements inside rows, so rows must outlive them and must not grow
        // or shrink after this point.
        std::vector<const Json*> pointers;
        for (const Json& row : rows)
            pointers.push_back(&row);
        const QString text = StudentDirectoryCsv::build(pointers);
        // "98" comes from mobile, which wins over phone "11". The subject with an empty name is
        // skipped, giving "Maths; Science; Art; 3", and the missing status is written as "Active".
        const QString first = QStringLiteral(
            "\"ADM-7\",\"05 Jun, 2024\",\"Eskil\",\"Class 5\",\"A\",\"12\",\"31 Jan, "
            "2012\",\"Male\",\"\",\"\","
            "\"98\",\"22\",\"\",\"Say \"\"Hi\"\"\",\"\",\"Lane, 4\",\"\",\"\",\"411001\",\"1234\",\"\",\"\","
            "\"Maths; Science; Art; 3\",\"Active\"\n");
        // class_name "Nine" wins over the plain text in class. The date text "null" becomes an
        // empty cell, but "someday" is passed through unchanged, and subjects stored as one text
        // are not split.
        const QString second = QStringLiteral("\"\",\"\",\"Mira\",\"Nine\",\"B\",\"\",\"someday\",\"\",\"\","
                                              "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\","
                                              "\"\",\"\",\"\",\"\",\"\",\"Maths, Art\",\"Inactive\"\n");
        QCOMPARE(text, QStringLiteral("\uFEFF") + kHeader + first + second);
        // The subtitle repeats the count it is given: three pointers, although only two of them
        // produced lines.
        QCOMPARE(StudentDirectoryCsv::subtitle(pointers.size()).left(2), QStringLiteral("3 "));
    }

    void csvClassRecordValue() {
        // Both nested records use the key name here, where the longer test uses class_name and
        // section_name.
        const Json s = j(R"({"class":{"id":1,"name":"Class 1"},"section":{"id":2,"name":"Rose"}})");
        const QStringList cells = StudentDirectoryCsv::cells(s);
        QCOMPARE(cells.at(3), QStringLiteral("Class 1"));
        QCOMPARE(cells.at(4), QStringLiteral("Rose"));
    }

    void csvPreviewKeepsFirst1500() {
        Json rows = Json::array();
        // A thousand rows make the text far longer than the preview limit, so the cut really takes
        // place.
        for (int i = 0; i < 1000; ++i)
            rows.push_back(Json{{"name", "Student " + std::to_string(i)}, {"admission_number", i}});
        std::vector<const Json*> pointers;
        for (const Json& row : rows)
            pointers.push_back(&row);
        const QString text = StudentDirectoryCsv::build(pointers);
        // One newline for the header and one for each of the 1000 rows.
        QCOMPARE(text.count(u'\n'), 1001);
        // The size counts QString's UTF-16 units, and the byte order mark takes one of the 1500.
        QCOMPARE(StudentDirectoryCsv::preview(text).size(), 1500);
        QVERIFY(text.startsWith(StudentDirectoryCsv::preview(text)));
    }
};

QTEST_GUILESS_MAIN(TestStudentRecord)
#include "tst_student_record.moc"
