#pragma once

#include "widgets/SubPage.h"

class SchoolDataProvider;
class StudentsScreen;
struct StudentsScreenState;

// A sub-page of the students screen, with access to the screen, its store and its state.
class StudentsPage : public SubPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StudentsPage)
public:
    StudentsPage(StudentsScreen& screen, const QString& key, const QString& title, const QString& subtitle,
                 int gap);
    ~StudentsPage() override = default;

protected:
    StudentsScreen& screen() const { return _screen; }
    SchoolDataProvider& store() const;
    StudentsScreenState& state() const;

private:
    StudentsScreen& _screen;
};
