#pragma once

#include "core/json/Json.h"
#include "core/utils/Clock.h"
#include "screens/fees/FeesPage.h"
#include "screens/fees/finance/FinanceDashboardSections.h"

#include <QDate>

class AppModalDialog;
class ChipGroup;
class LoadFailureBanner;
class PageScrollBody;
class QSpacerItem;
class QLabel;
class QPushButton;

// The finance dashboard: the period filter (preset chips, From and To, Filter, Reset Filter, the
// active period line) over the sections the server's view of that period fills. A chip, Filter
// and Reset change the screen's period at once and ask the store for that view without waiting;
// the figures follow when it has been stored. The sections are first built one frame after the
// page, those below the trend one by one in the frames after. "Print Report" copies the finance
// statement of the view on screen, previews it and prints it through the print dialog (which
// offers Save as PDF).
class FinanceDashboardPage final : public FeesPage {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FinanceDashboardPage)
public:
    FinanceDashboardPage(FeesScreen& screen, const FeesPages::Subpage& spec);

    void reload() override;
    void setFillHeight(bool fill) override;
    void runAction(FeesPages::Action action) override;

    // The period filter's actions (`today` is the day a chip is computed on).
    void selectPreset(const QString& preset, const QDate& today = Clock::today());
    void applyCustomFilter();
    void pickFrom();
    void pickTo();
    AppModalDialog* printReport();

    QPushButton* presetChip(const QString& preset) const;
    QPushButton* fromField() const { return _from; }
    QPushButton* toField() const { return _to; }
    QString activePeriodText() const;

private:
    // The period filter bar, added to the body before it is filled.
    void _buildFilterBar();
    void _fetch(const QString& preset, const QString& from, const QString& to);
    void _styleHeaderButtons();
    // Builds the sections from the store's view, again only when it is another.
    void _showSections();
    // Adds the lower sections from `part` on, one per frame.
    void _addLowerAfterFrame(int part, const FinanceDashboardSections::Open& open);

    PageScrollBody* _body = nullptr;
    LoadFailureBanner* _failure = nullptr;
    QSpacerItem* _failureGap = nullptr; // below the banner while it shows
    ChipGroup* _presets = nullptr;
    QPushButton* _from = nullptr;
    QPushButton* _to = nullptr;
    QLabel* _periodDates = nullptr;
    QLabel* _periodPreset = nullptr;
    QWidget* _sections = nullptr;
    Json _shownView;
    bool _sectionsQueued = false;
    bool _lowerPending = false; // the first sections wait for their lower parts
};
