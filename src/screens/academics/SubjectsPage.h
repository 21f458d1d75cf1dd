#pragma once

#include "core/json/Json.h"
#include "screens/academics/ClassFilteredPage.h"
#include "widgets/table/AppTableColumn.h"

// The subjects page: the class filter banner above the subjects catalogue, the details dialog and
// the add, edit and delete flows.
class SubjectsPage final : public ClassFilteredPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SubjectsPage)
public:
    explicit SubjectsPage(AcademicsScreen& screen);

    void showAddDialog() override;
    void showEditDialog(const Json& record) override;
    void showViewDialog(const Json& record, const QString& classText, const QString& teacherText);

    // Marks checks; an empty text when the value is accepted.
    static QString fullMarksError(const QString& text);
    static QString passingMarksError(const QString& text, const QString& fullMarksText);
    // The share of the full marks needed to pass, as a whole percentage ("0" when the full marks
    // are not above 0; 100 and 33 stand in for texts that are not numbers).
    static QString passingThreshold(const QString& fullMarks, const QString& passingMarks);
    // The teacher in charge shown for a subject: its "teacher" record's name, else "teacher_name",
    // else the staff member under its id; "Not Assigned" when it names none, "—" when unknown.
    static QString teacherName(const Json& subject, const RecordNames& names);
    static qint64 studentsEnrolled(const Json& subject);
    static AppCellItem typeBadge(const QString& type);
    static AppCellItem formatBadge(const QString& format);

private:
    std::vector<AppTableColumn> _columns();
};
