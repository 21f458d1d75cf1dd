#pragma once

#include "core/utils/Clock.h"

#include <QDate>
#include <QString>

#include <optional>

// The fees and finance screen's state, kept while the main layout shows any of its routes: the
// sub-page chosen inside the screen, the search texts and the date filters of its pages, and the
// finance dashboard's period. Leaving the module discards it.
class FeesScreenState final {
public:
    // The initial values; the finance period is the month of `today` (first to last day).
    explicit FeesScreenState(QString initialSubpage, const QDate& today = Clock::today());

    // A route of the screen was picked: a sub-page other than the last one given clears the
    // in-screen choice, so that the route's page shows; the same one keeps it.
    void setInitialSubpage(const QString& subpage);
    // An in-screen link (header button, breadcrumb, launchpad card).
    void navigateTo(const QString& subpage) { _selectedSubpage = subpage; }
    // The sub-page in effect: the in-screen choice when set, else the route's.
    QString currentSubpage() const { return _selectedSubpage.value_or(_initialSubpage); }
    const QString& initialSubpage() const { return _initialSubpage; }
    bool hasSelectedSubpage() const { return _selectedSubpage.has_value(); }

    QString collectionSearch;
    QString structureSearch;
    QString expenseSearch;
    std::optional<QDate> expenseDateFrom;
    std::optional<QDate> expenseDateTo;
    QString incomeSearch;
    std::optional<QDate> incomeDateFrom;
    std::optional<QDate> incomeDateTo;
    QString financePreset = QStringLiteral("this_month");
    QDate financeDateFrom;
    QDate financeDateTo;
    QString durationSearch;

    // The finance dates as the period filter's fields show them ("yyyy-MM-dd").
    QString financeFromText() const;
    QString financeToText() const;

private:
    QString _initialSubpage;
    std::optional<QString> _selectedSubpage;
};
