#include "screens/academics/AcademicsSchedulePage.h"

#include "screens/academics/AcademicsPage.h"

#include <QLabel>

// Until the schedule page is built: its header and a short note.
namespace {

class PendingSchedulePage final : public AcademicsPage {
public:
    explicit PendingSchedulePage(AcademicsScreen& screen)
        : AcademicsPage(screen, QStringLiteral("schedules"), QStringLiteral("Class Schedule & Timetable"),
                        QStringLiteral("Organize weekly classroom routines, manage period time slots, "
                                       "assign teachers and rooms, and export or import schedules."),
                        12) {
        auto* note = new QLabel(QStringLiteral("The class schedule is not available in this version."));
        note->setObjectName(QStringLiteral("schedulePending"));
        note->setTextFormat(Qt::PlainText);
        note->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        setBody(note);
    }
    void reload() override {}
};

} // namespace

namespace AcademicsSchedulePage {
AcademicsPage* create(AcademicsScreen& screen) {
    return new PendingSchedulePage(screen);
}
} // namespace AcademicsSchedulePage
