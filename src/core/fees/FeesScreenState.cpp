/*
 * Sets the starting finance period and lets a newly picked route override the sub-page chosen
 * inside the screen.
 */
#include "core/fees/FeesScreenState.h"

#include "core/utils/AppDateUtils.h"

// One month on and one day back finds the month's end whatever its length: 10 February in a leap
// year gives 1 to 29 February.
FeesScreenState::FeesScreenState(QString initialSubpage, const QDate& today)
    : financeDateFrom(today.year(), today.month(), 1)
    , financeDateTo(QDate(today.year(), today.month(), 1).addMonths(1).addDays(-1))
    , _initialSubpage(std::move(initialSubpage)) {}

void FeesScreenState::setInitialSubpage(const QString& subpage) {
    if (subpage == _initialSubpage)
        return;
    _initialSubpage = subpage;
    _selectedSubpage.reset();
}

QString FeesScreenState::financeFromText() const {
    return AppDateUtils::formatYmd(financeDateFrom);
}

QString FeesScreenState::financeToText() const {
    return AppDateUtils::formatYmd(financeDateTo);
}
