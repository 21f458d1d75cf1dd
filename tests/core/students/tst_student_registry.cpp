/*
 * Checks the logic behind a student list: filtering and searching, session banners and promotion
 * targets, ticking rows, and finding a record's position. StudentFilter must be given a list
 * through prepare before rows or findAnywhere is asked, and its answers are positions in that
 * list, counting entries that are not records. ListChanges tells the filter which records differ
 * between two lists. Ids are compared by their text throughout, so 3 and "3" name the same thing.
 * Every test builds its own objects and data.
 */
#include "core/storage/ListChanges.h"
#include "core/students/StudentFilter.h"
#include "core/students/StudentRegistry.h"
#include "core/students/StudentSelection.h"
#include "core/students/StudentSessions.h"

#include <QTest>

namespace {
// Shows JSON as text, so that a comparison also tells the number 3 from the string "3".
QString dumped(const Json& value) {
    return QString::fromStdString(value.dump());
}
Json j(const char* text) {
    return Json::parse(text);
}

// Students used by the filter table; positions are what a test expects back.
JsonPtr sampleList() {
    // Position 2 is not a record and must never be returned, yet it still counts, so Tor is at 3.
    // The record at 4 is named "Class 5" but belongs to Class 7, which exposes a class filter that
    // looks at the wrong field.
    return std::make_shared<const Json>(j(
        R"([ )"
        R"({"id":1,"name":"Eskil Torvan","admission_number":"ADM-100","roll_number":1,"phone":9876543210, )"
        R"("school_class":{"id":5,"name":"Class 5"},"status":"Active"}, )"
        R"({"id":2,"first_name":"Mira","last_name":"Oss","admission_no":"ADM-200","mobile_number":"5550001", )"
        R"("class_name":"5","status":"inactive"}, )"
        R"("not a record", )"
        R"({"id":3,"first_name":"Tor","roll_no":"R-3","class_name":"Class 6","class_id":6}, )"
        R"({"id":4,"name":"Class 5","class":{"id":7,"class_name":"Class 7"},"status":"Promoted"}, )"
        R"({"id":5,"name":"No Class","class":"Class 9"} )"
        R"(] )"));
}
} // namespace

// Needed for the data column of expected positions. Like any use of this macro, it has to stand at
// global scope.
Q_DECLARE_METATYPE(std::vector<int>)

class TestStudentRegistry final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void filter_data() {
        // The names and types of these columns must match the QFETCH lines in filter(), which runs
        // once for each row added here.
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("classFilter");
        QTest::addColumn<QString>("status");
        QTest::addColumn<std::vector<int>>("rows");
        QTest::newRow("no filter keeps every record in order") << ""
                                                               << ""
                                                               << "" << std::vector<int>{0, 1, 3, 4, 5};
        QTest::newRow("name only record, lower case") << "eskil"
                                                      << ""
                                                      << "" << std::vector<int>{0};
        // The search text is not trimmed. "Mira Oss" ends right after the last name, so "oss "
        // finds nothing.
        QTest::newRow("trailing blank is searched for") << "oss "
                                                        << ""
                                                        << "" << std::vector<int>{};
        // The searched name is the name, a space and the last name. With no last name the space
        // stays at the end, so "torvan " matches.
        QTest::newRow("name ends with a space without last name") << "torvan "
                                                                  << ""
                                                                  << "" << std::vector<int>{0};
        QTest::newRow("first and last") << "MIRA OSS"
                                        << ""
                                        << "" << std::vector<int>{1};
        QTest::newRow("admission number") << "adm-2"
                                          << ""
                                          << "" << std::vector<int>{1};
        // The phone is stored as a JSON number, so it has to be turned into text before a partial
        // match can work.
        QTest::newRow("number phone by text") << "98765"
                                              << ""
                                              << "" << std::vector<int>{0};
        QTest::newRow("mobile number") << "5550"
                                       << ""
                                       << "" << std::vector<int>{1};
        QTest::newRow("roll number") << "r-3"
                                     << ""
                                     << "" << std::vector<int>{3};
        // Position 0 matches through roll 1 among others, and position 1 through the mobile number
        // 5550001. "R-3" holds no 1.
        QTest::newRow("digit in roll, admission or mobile") << "1"
                                                            << ""
                                                            << "" << std::vector<int>{0, 1};
        // "5" matches position 0 by the id of its class record, and position 1 because its
        // class_name is the text "5".
        QTest::newRow("class by record id") << ""
                                            << "5"
                                            << "" << std::vector<int>{0, 1};
        // Position 4 has this text as its student name, not as its class, and must stay out.
        QTest::newRow("class by exact name") << ""
                                             << "Class 5"
                                             << "" << std::vector<int>{0};
        // Unlike the search and the status, the class filter respects case.
        QTest::newRow("class name case counts") << ""
                                                << "class 5"
                                                << "" << std::vector<int>{};
        QTest::newRow("class by flat id") << ""
                                          << "6"
                                          << "" << std::vector<int>{3};
        QTest::newRow("class by record class_name") << ""
                                                    << "Class 7"
                                                    << "" << std::vector<int>{4};
        QTest::newRow("class value text") << ""
                                          << "Class 9"
                                          << "" << std::vector<int>{5};
        // Positions 3 and 5 have no status and pass as Active; position 4 is Promoted and does
        // not.
        QTest::newRow("missing status counts as Active") << ""
                                                         << ""
                                                         << "active" << std::vector<int>{0, 3, 5};
        QTest::newRow("status any case") << ""
                                         << ""
                                         << "Inactive" << std::vector<int>{1};
        // The conditions are combined with "and": search and class both accept positions 0 and 1,
        // then the status leaves only 1.
        QTest::newRow("all three together") << "o"
                                            << "5"
                                            << "Inactive" << std::vector<int>{1};
    }
    void filter() {
        QFETCH(QString, search);
        QFETCH(QString, classFilter);
        QFETCH(QString, status);
        QFETCH(std::vector<int>, rows);
        StudentFilter filter;
        const JsonPtr list = sampleList();
        // Has to come before rows(), which answers from the keys built here.
        filter.prepare(list);
        const StudentFilter::Criteria criteria{search, classFilter, status};
        QCOMPARE(filter.rows(criteria), rows);
        // The unprepared predicate agrees with the prepared keys.
        std::vector<int> direct;
        // Walks the whole list, including the entry that is not a record, so passes() must reject
        // that one by itself.
        for (std::size_t i = 0; i < list->size(); ++i)
            if (StudentFilter::passes((*list)[i], criteria))
                direct.push_back(static_cast<int>(i));
        QCOMPARE(direct, rows);
    }

    void narrowingSearchUsesEarlierResult() {
        StudentFilter filter;
        filter.prepare(sampleList());
        // "os" contains "o", so whatever matches the longer text already matched the shorter one.
        // In the sample only "Mira Oss" holds "os".
        const StudentFilter::Criteria wide{QStringLiteral("o"), {}, {}};
        const StudentFilter::Criteria narrow{QStringLiteral("os"), {}, {}};
        QVERIFY(StudentFilter::narrows(narrow, wide));
        QVERIFY(!StudentFilter::narrows(wide, narrow));
        // A longer search is not enough: the earlier result was limited to class "5", and dropping
        // that limit can bring back rows it never held.
        QVERIFY(!StudentFilter::narrows(narrow, {QStringLiteral("o"), QStringLiteral("5"), {}}));
        // The second argument restricts the test to rows found earlier. This shortcut is valid
        // only when narrows() holds, and must then give the same answer as a full pass.
        QCOMPARE(filter.rows(narrow, filter.rows(wide)), filter.rows(narrow));
    }

    void newListIsPreparedAgain() {
        StudentFilter filter;
        filter.prepare(sampleList());
        QCOMPARE(filter.rows({QStringLiteral("zed"), {}, {}}).size(), std::size_t(0));
        // The new list is a different object with no noted link to the old one, so nothing of the
        // old keys may remain.
        filter.prepare(std::make_shared<const Json>(j(R"([{"name":"Zed"}])")));
        QCOMPARE(filter.rows({QStringLiteral("zed"), {}, {}}), std::vector<int>{0});
    }

    // A list noted as replacing records of the prepared one (over several changes) has those
    // records tested by their new texts; a list of the same size that was not noted is prepared whole.
    void changedRecordsArePreparedAgain() {
        StudentFilter filter;
        const JsonPtr first = sampleList();
        filter.prepare(first);
        const StudentFilter::Criteria z{QStringLiteral("z"), {}, {}};
        QVERIFY(filter.rows(z).empty());

        // Edits are made on a copy and published as new lists, so the lists already handed out
        // keep their contents.
        Json edited = *first;
        edited[0]["name"] = "Zed One";
        const JsonPtr second = std::make_shared<const Json>(edited);
        // Each note links one list to the next. The filter never sees second, so it has to follow
        // both notes from first to third and combine positions 0 and 3.
        ListChanges::note(first, second, {0});
        edited[3]["first_name"] = "Zora";
        const JsonPtr third = std::make_shared<const Json>(edited);
        ListChanges::note(second, third, {3});
        filter.prepare(third);
        QCOMPARE(filter.rows(z), std::vector<int>({0, 3}));
        // Compares the pointers, so the filter must hold this very list and not an equal copy.
        QCOMPARE(filter.list(), third);

        // The copy still carries both earlier edits, so the expected rows are 0 and 3 plus the new
        // 1. Without a note, reusing keys because the size is unchanged would miss Zia.
        edited[1]["first_name"] = "Zia";
        filter.prepare(std::make_shared<const Json>(edited));
        QCOMPARE(filter.rows(z), std::vector<int>({0, 1, 3}));
    }

    void searchStaysInsideEachText() {
        StudentFilter filter;
        // Accented capitals test that case folding goes beyond ASCII: "É" and "Å" must match "é"
        // and "å".
        filter.prepare(std::make_shared<const Json>(j(R"([{"name":"ÉLODIE Ång","admission_number":"cd"}])")));
        QCOMPARE(filter.rows({QStringLiteral("élodie å"), {}, {}}), std::vector<int>{0});
        QCOMPARE(filter.rows({QStringLiteral("cd"), {}, {}}), std::vector<int>{0});
        // No match across the end of the name and the start of the admission number.
        const QString across = QStringLiteral("ång ") + QChar(0x1f) + QStringLiteral("c");
        QVERIFY(filter.rows({across, {}, {}}).empty());
        // Would match if the name and the admission number were joined by just a space, as "ång
        // cd".
        QVERIFY(filter.rows({QStringLiteral("ng c"), {}, {}}).empty());
    }

    void findAnywhere() {
        StudentFilter filter;
        // The text entry at 0 is skipped but counted, so the two records are found at 1 and 2.
        filter.prepare(std::make_shared<const Json>(
            j(R"([ )"
              R"("x", {"first_name":"Ana","last_name":"Lund","name":"Ana L","roll_no":"R-9"}, )"
              R"({"admission_no":"Q-77"}] )")));
        // An empty search finds nothing here, whereas in rows() an empty search lets every record
        // pass.
        QCOMPARE(filter.findAnywhere(QString()), std::nullopt);
        // First name, last name and name are searched as one text, "Ana Lund Ana L", so a match
        // may run from the last name into name.
        QCOMPARE(filter.findAnywhere(QStringLiteral("lund ana")), std::optional<int>(1));
        QCOMPARE(filter.findAnywhere(QStringLiteral("r-9")), std::optional<int>(1));
        QCOMPARE(filter.findAnywhere(QStringLiteral("q-7")), std::optional<int>(2));
        QCOMPARE(filter.findAnywhere(QStringLiteral("nobody")), std::nullopt);
    }

    void crossSessionHit() {
        const Json s =
            j(R"({"first_name":"Ana","name":"Ana L","admission_no":5, )"
              R"("school_class":{"class_name":"Class 3"},"session":{"id":"4","name":"2023-24"}} )");
        const StudentSessions::Hit hit = StudentSessions::hitOf(s);
        // The double space comes from the missing last name: "Ana", an empty part and "Ana L" are
        // joined by single spaces.
        QCOMPARE(hit.name, QStringLiteral("Ana  Ana L"));
        QCOMPARE(
            StudentSessions::alertText(hit),
            QStringLiteral("Student Ana  Ana L (Adm No: 5, Class: Class 3) is enrolled in session 2023-24."));
        QCOMPARE(StudentSessions::switchText(hit), QStringLiteral("Switch to 2023-24 to View Record"));
        QVERIFY(StudentSessions::isOtherSession(hit, Json(3)));
        QVERIFY(!StudentSessions::isOtherSession(hit, Json(4))); // same session, id as number
        const StudentSessions::Hit bare = StudentSessions::hitOf(j("{}"));
        QCOMPARE(bare.admission, QStringLiteral("-"));
        QCOMPARE(bare.className, QStringLiteral("Class"));
        QCOMPARE(bare.sessionName, QStringLiteral("Other Session"));
        // A hit without a session id is not reported as belonging elsewhere, even though its
        // fallback name reads "Other Session". Otherwise a switch would be offered with no target.
        QVERIFY(!StudentSessions::isOtherSession(bare, Json(3)));
    }

    void banner() {
        // The default session is marked with the number 1, not a boolean, and the last entry has a
        // text id and no name.
        const Json sessions =
            j(R"([{"id":1,"name":"2023-24"},{"id":2,"name":"2024-25","is_current_session":1}, )"
              R"({"id":"3"}] )");
        // The result points into sessions, so addresses are compared and the array must outlive
        // the pointer.
        QCOMPARE(StudentSessions::bannerSession(sessions, Json(1)), &sessions[0]); // working session
        QCOMPARE(StudentSessions::bannerSession(sessions, Json()), &sessions[1]);  // else the default
        QCOMPARE(StudentSessions::bannerSession(sessions, Json(3)), &sessions[2]); // ids as text
        QVERIFY(!StudentSessions::bannerSession(j("[]"), Json(1)));
        // Its position, past entries that are not records.
        const Json mixed = j(R"([7, {"id":5,"name":"A"}, null, {"id":6,"name":"B"}])");
        QCOMPARE(StudentSessions::bannerPosition(mixed, Json(6)), std::optional<std::size_t>(3));
        // No entry has id 9 and none is marked as default, so the first real record is chosen, at
        // position 1 after the number 7.
        QCOMPARE(StudentSessions::bannerPosition(mixed, Json(9)), std::optional<std::size_t>(1));
        QCOMPARE(StudentSessions::bannerPosition(j("[1, 2]"), Json(1)), std::optional<std::size_t>());
        QCOMPARE(StudentSessions::bannerPosition(j("{}"), Json(1)), std::optional<std::size_t>());
        // A session without a name gets a fixed text; the passed name is used only when there is
        // no session at all.
        QCOMPARE(StudentSessions::bannerName(&sessions[2], QStringLiteral("X")),
                 QStringLiteral("Active Session"));
        QCOMPARE(StudentSessions::bannerName(nullptr, QStringLiteral("Store Name")),
                 QStringLiteral("Store Name"));
        QCOMPARE(StudentSessions::entryLabel(sessions[1]), QStringLiteral("2024-25 (Default)"));
        QCOMPARE(StudentSessions::entryLabel(sessions[2]), QStringLiteral("Session"));
        QCOMPARE(StudentSessions::countText(0), QStringLiteral("0 student(s) in this session"));
    }

    void promotionTargets() {
        // Class ids appear as numbers and as text. The third entry has no id and so cannot be a
        // target, and the fourth has no name and is labelled "Section".
        const Json sections =
            j(R"([{"id":1,"class_id":5,"name":"A"},{"id":2,"class_id":"6","section_name":"B"}, )"
              R"({"class_id":5,"name":"no id"},{"id":3,"class_id":"5"}] )");
        auto labels = [](const std::vector<StudentSessions::Choice>& choices) {
            QStringList out;
            for (const auto& c : choices)
                out << c.label;
            return out;
        };
        // A null class means no restriction, so sections of every class are offered, still without
        // the one that lacks an id.
        QCOMPARE(labels(StudentSessions::sectionChoices(sections, Json())),
                 (QStringList{"A", "B", "Section"}));
        QCOMPARE(labels(StudentSessions::sectionChoices(sections, Json("5"))), (QStringList{"A", "Section"}));
        QCOMPARE(labels(StudentSessions::sectionChoices(sections, Json(6))), (QStringList{"B"}));
        QCOMPARE(StudentSessions::missingTarget(Json(1), Json(2), Json()),
                 QStringLiteral("Please select target Session, Class, and Section."));
        // An empty text means that nothing is missing, so callers can test the result for
        // emptiness.
        QCOMPARE(StudentSessions::missingTarget(Json(1), Json(2), Json(3)), QString());
        QCOMPARE(StudentSessions::selectedText(3),
                 QStringLiteral("You have selected 3 student(s) for promotion. Choose destination setup:"));
        QCOMPARE(StudentSessions::promotedText(3), QStringLiteral("Successfully promoted 3 student(s)!"));
        // An empty reason gives the general message; a given reason is shown unchanged.
        QCOMPARE(StudentSessions::promotionFailedText({}), QStringLiteral("Failed to promote students."));
        QCOMPARE(StudentSessions::promotionFailedText(QStringLiteral("No")), QStringLiteral("No"));
    }

    void selection() {
        const Json list = j(R"([{"id":1},{"admission_number":"A-2"},{"id":"3"},{"id":4}])");
        // The positions stand for the rows currently listed; id 4 at position 3 is deliberately
        // left out.
        const std::vector<Json> listed = StudentRegistry::tickableIds(list, {0, 1, 2});
        QCOMPARE(listed.size(), std::size_t(2)); // a row without "id" cannot be ticked
        StudentSelection selection;
        selection.set(Json(4), true); // ticked earlier, not listed now
        selection.set(Json("3"), true);
        // A null id is ignored, so the size stays at 2.
        selection.set(Json(), true);
        QCOMPARE(selection.size(), 2);
        QVERIFY(!selection.allTicked(listed));
        // Id 1 is still unticked, so this press adds what is missing. "3" is not added twice, and
        // the hidden 4 remains.
        selection.pressSelectAll(listed);
        QVERIFY(selection.allTicked(listed));
        QCOMPARE(dumped(selection.ids()), dumped(j(R"([4,"3",1])"))); // ticking order, ids as stored
        QVERIFY(selection.contains(Json(3)));                         // compared as text
        selection.pressSelectAll(listed);
        QVERIFY(selection.isEmpty()); // the hidden id 4 goes too
        // An empty listing does not count as fully ticked, although no row in it is unticked.
        QVERIFY(!selection.allTicked({}));
        selection.set(Json(1), true);
        // Ticked as a number and unticked as text, this must still hit the same entry.
        selection.set(Json("1"), false);
        QVERIFY(selection.isEmpty());
    }

    void registryTexts() {
        QCOMPARE(StudentRegistry::countLabel(1), QStringLiteral("1 Students"));
        QCOMPARE(StudentRegistry::admissionText(j(R"({"admission_no":1203})")), QStringLiteral("1203"));
        QCOMPARE(StudentRegistry::admissionText(j("{}")), QStringLiteral("—"));
        QCOMPARE(StudentRegistry::rollLine(j(R"({"roll_no":"7"})")), QStringLiteral("Roll: 7"));
        QCOMPARE(StudentRegistry::rollLine(j("{}")), QStringLiteral("Roll: —"));
        // Only the exact spelling "Inactive" turns the pill amber; lower case stays green,
        // although the status filter ignores case.
        QCOMPARE(StudentRegistry::statusPill(j(R"({"status":"inactive"})")).tone, Tone::Green);
        QCOMPARE(StudentRegistry::statusPill(j(R"({"status":"Inactive"})")).tone, Tone::Amber);
        QCOMPARE(StudentRegistry::statusPill(j(R"({"status":"Failed"})")).tone, Tone::SolidRed);
        // A pending record shows "Offline" whatever its status says, so the check for it must come
        // before the status is looked at.
        const auto offline =
            StudentRegistry::statusPill(j(R"({"status":"Failed","is_offline_pending":true})"));
        QCOMPARE(offline.text, QStringLiteral("Offline"));
        QCOMPARE(StudentRegistry::statusPill(j("{}")).text, QStringLiteral("Active"));
        QCOMPARE(
            StudentRegistry::deleteQuestion(QStringLiteral("Ana")),
            QStringLiteral("Are you sure you want to delete student \"Ana\"? This record will be archived "
                           "locally and server sync initiated."));
        QCOMPARE(StudentRegistry::deletedText(QStringLiteral("Ana")),
                 QStringLiteral("Student \"Ana\" deleted."));
    }

    void positionInFullList() {
        // The keys vary in form: a text id, a numeric admission number, no key at all and a
        // numeric id.
        const Json list = j(R"([{"id":"9"},{"admission_number":7},{"name":"no key"},{"id":12}])");
        QCOMPARE(StudentRegistry::positionOf(list, QStringLiteral("12")), 3);
        // 12.0 must lead to the same key as 12, so a whole number stored as floating point still
        // finds its record.
        QCOMPARE(StudentRegistry::positionOf(list, j(R"({"id":12.0})")), 3);
        QCOMPARE(StudentRegistry::positionOf(list, j(R"({"admission_no":"7"})")), 1);
        // A record without a key is still found when it is passed from the list itself.
        QCOMPARE(StudentRegistry::positionOf(list, list[2]), 2);
        QCOMPARE(StudentRegistry::positionOf(list, j(R"({"name":"other"})")), -1);
        // An empty key must not match the keyless record at position 2.
        QCOMPARE(StudentRegistry::positionOf(list, QString()), -1);
    }
};

QTEST_GUILESS_MAIN(TestStudentRegistry)
#include "tst_student_registry.moc"
