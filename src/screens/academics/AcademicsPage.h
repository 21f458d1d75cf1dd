#pragma once

#include "widgets/SubPage.h"

class AcademicsScreen;
class SchoolDataProvider;
struct AcademicsScreenState;

// A sub-page of the academics screen, with access to the screen, its store and its state.
class AcademicsPage : public SubPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AcademicsPage)
public:
    AcademicsPage(AcademicsScreen& screen, const QString& key, const QString& title, const QString& subtitle,
                  int gap);
    ~AcademicsPage() override = default;

protected:
    AcademicsScreen& screen() const { return _screen; }
    SchoolDataProvider& store() const;
    AcademicsScreenState& state() const;

private:
    AcademicsScreen& _screen;
};
