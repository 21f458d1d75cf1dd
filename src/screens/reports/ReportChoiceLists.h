#pragma once

#include "core/json/Json.h"
#include "widgets/forms/JsonComboBox.h"

#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// What the reports' filter drop-downs and subject boxes show, read from the filter choices' lists:
// every record of the classes, sections and staff in list order, each class's sections, and the
// positions of each class's subjects. It only reads the lists, so a whole school's are read on a
// preparation thread; the drop-downs share the lists and make a label when an entry is shown.
struct ReportChoiceLists {
    using Index = std::shared_ptr<const JsonComboBox::RecordIndex>;
    // What a drop-down was filled with, not kept alive by its page (a whole school's index is let go
    // by its drop-down, off the UI thread).
    using Shown = std::weak_ptr<const JsonComboBox::RecordIndex>;

    Index classes;
    Index sections;
    Index staff;
    // By the class id's text: the class's sections, and the positions in `subjects` of its subjects
    // that have a whole-number id.
    QHash<QString, Index> sectionsOfClass;
    JsonPtr subjects;
    QHash<QString, std::vector<int>> subjectsOfClass;

    // From the lists "classes", "sections", "staffUsers" and "allSubjects", in that order.
    static ReportChoiceLists of(const std::vector<JsonPtr>& lists);
    // The sections of the class `classId` (every section for ""); null before any list was read.
    Index sectionsOf(const QString& classId) const;
    // The positions of the subjects of the class `classId` ("" has none).
    const std::vector<int>& subjectsOf(const QString& classId) const;
};
