/*
 * Shows a period's finance figures under a filter bar and prints them as a report. The screen's
 * state holds the period asked for and the store holds the figures; reload() redraws from both.
 * Presets, reset and Filter go through FinancePeriod to _fetch(), while the date pickers only
 * change the state. The sections are built one frame after the first reload and their lower parts
 * in the frames after that; later changes replace them whole. _lowerPending joins the two paths,
 * so that a replacement ends a build still in progress.
 */
#include "screens/fees/finance/FinanceDashboardPage.h"

#include "core/finance/FinanceDashboard.h"
#include "core/finance/FinancePeriod.h"
#include "core/finance/FinanceReport.h"
#include "core/utils/Clock.h"
#include "providers/AuthProvider.h"
#include "providers/SchoolDataProvider.h"
#include "providers/school_data/FinanceViewStore.h"
#include "screens/fees/FeesScreen.h"
#include "screens/fees/finance/FinanceDashboardSections.h"
#include "screens/fees/finance/FinancePrint.h"
#include "screens/fees/finance/FinanceUi.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/dialogs/AppModalDialog.h"
#include "widgets/dialogs/TextPreviewDialog.h"
#include "widgets/forms/ChipGroup.h"
#include "widgets/forms/DateTimePicker.h"
#include "widgets/frame/LoadFailureBanner.h"
#include "widgets/frame/PageScrollBody.h"
#include "widgets/page/AppPageHeader.h"
#include "widgets/page/PageParts.h"
#include "widgets/page/StatusPill.h"
#include "widgets/table/FlowLayout.h"

#include <QDateTime>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

using namespace FinanceUi;

FinanceDashboardPage::FinanceDashboardPage(FeesScreen& screen, const FeesPages::Subpage& spec)
    : FeesPage(screen, spec) {
    header()->setSubtitle(QStringLiteral(
        "Comprehensive institutional cash flow, fee collections, payroll, and profit & loss analysis."));
    addBreadcrumb(this, QStringLiteral("Finance & Accounts Dashboard"), {});
    _styleHeaderButtons();
    // Built top-down: each part is in the page before it is filled.
    _body = new PageScrollBody(QStringLiteral("financeDashboardBody"));
    setBody(_body);
    _buildFilterBar();
    // The callback asks for the period the state gives when it runs, which may differ from the one
    // whose fetch failed.
    _failure = new LoadFailureBanner(QStringLiteral("financeLoadFailure"), [this] {
        const FinancePeriod::Request r = FinancePeriod::current(state());
        _fetch(r.preset, r.dateFrom, r.dateTo);
    });
    _body->column()->addSpacing(16);
    _body->column()->addWidget(_failure);
    // Takes no height while the banner is hidden; _fetch() opens it to 16 when the banner shows.
    _failureGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    _body->column()->addItem(_failureGap);
}

void FinanceDashboardPage::_styleHeaderButtons() {
    restyleButton(this, QStringLiteral("feesButton_PrintReport"), QStringLiteral("print"), Tone::Neutral,
                  true);
    restyleButton(this, QStringLiteral("feesButton_Income"), QStringLiteral("arrow_circle_down"),
                  Tone::Green);
    restyleButton(this, QStringLiteral("feesButton_Expenses"), QStringLiteral("arrow_circle_up"), Tone::Red);
    restyleButton(this, QStringLiteral("feesButton_BankAccounts"), QStringLiteral("account_balance"),
                  Tone::Indigo);
    restyleButton(this, QStringLiteral("feesButton_History"), QStringLiteral("history"), Tone::Neutral, true);
}

void FinanceDashboardPage::_buildFilterBar() {
    QFrame* bar = PageParts::whiteCard(QStringLiteral("financeFilterBar"));
    _body->column()->addWidget(bar);
    auto* column = new QVBoxLayout(bar);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);
    auto* controls = new QWidget(bar);
    auto* flow = new FlowLayout(controls, 8, 8);
    flow->setContentsMargins(0, 0, 0, 0);
    _presets = new ChipGroup(QString(), controls);
    std::vector<ChipGroup::Choice> presets;
    // The key is the chip's value, by which reload() selects it, and also ends its object name:
    // this_month becomes financePreset_this_month.
    for (const FinancePeriod::Preset& p : FinancePeriod::presets())
        presets.push_back({p.key, p.label, QStringLiteral("financePreset_") + p.key});
    _presets->setChoices(presets);
    connect(_presets, &ChipGroup::chosen, this, [this](const QString& key) { selectPreset(key); });
    flow->addWidget(_presets);
    // A caption and its date field, kept together when the bar wraps.
    const auto dateField = [&](const QString& caption, const QString& name) {
        auto* group = new QWidget(controls);
        auto* line = new QHBoxLayout(group);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        line->addWidget(PageParts::plainLabel(caption, 12, QFont::DemiBold, QStringLiteral("textSecondary")));
        auto* field = new QPushButton(group);
        field->setObjectName(name);
        field->setCursor(Qt::PointingHandCursor);
        field->setIcon(AppIcons::icon(QStringLiteral("calendar_today"), QColor(AppColors::textSecondary)));
        field->setStyleSheet(AppTheme::css(QStringLiteral(
            "QPushButton { color: @text; background: @slate50; border: 1px solid @line; border-radius: 8px; "
            "padding: 5px 10px; text-align: left; }")));
        line->addWidget(field);
        flow->addWidget(group);
        return field;
    };
    _from = dateField(QStringLiteral("From"), QStringLiteral("financeFromField"));
    _to = dateField(QStringLiteral("To"), QStringLiteral("financeToField"));
    connect(_from, &QPushButton::clicked, this, &FinanceDashboardPage::pickFrom);
    connect(_to, &QPushButton::clicked, this, &FinanceDashboardPage::pickTo);
    QPushButton* filter = button(QStringLiteral("Filter"), QStringLiteral("filter_list"),
                                 QStringLiteral("financeApplyFilter"), Tone::Indigo);
    connect(filter, &QPushButton::clicked, this, &FinanceDashboardPage::applyCustomFilter);
    flow->addWidget(filter);
    auto* reset = new QToolButton(controls);
    reset->setObjectName(QStringLiteral("financeResetFilter"));
    reset->setToolTip(AppTheme::plainToolTip(QStringLiteral("Reset Filter")));
    reset->setIcon(AppIcons::icon(QStringLiteral("refresh"), QColor(AppColors::textSecondary)));
    reset->setCursor(Qt::PointingHandCursor);
    reset->setAutoRaise(true);
    // Reset is the same as choosing this preset, fetch included.
    connect(reset, &QToolButton::clicked, this, [this] { selectPreset(QStringLiteral("this_month")); });
    flow->addWidget(reset);
    column->addWidget(controls);

    auto* period = new QWidget(bar);
    auto* periodFlow = new FlowLayout(period, 6, 6);
    periodFlow->setContentsMargins(0, 0, 0, 0);
    periodFlow->addWidget(PageParts::plainLabel(QStringLiteral("Active Period: "), 12, QFont::DemiBold,
                                                QStringLiteral("textSecondary")));
    _periodDates = PageParts::plainLabel(QString(), 12, QFont::Bold, QStringLiteral("text"),
                                         QStringLiteral("financeActivePeriod"));
    periodFlow->addWidget(_periodDates);
    _periodPreset = StatusPill::label({}, Tone::Indigo, QStringLiteral("financeActivePreset"));
    periodFlow->addWidget(_periodPreset);
    column->addWidget(period);
}

QPushButton* FinanceDashboardPage::presetChip(const QString& preset) const {
    return _presets->chip(preset);
}

void FinanceDashboardPage::setFillHeight(bool fill) {
    _body->setFillHeight(fill);
}

// The two date fields come from the state alone, so they follow a date that is picked but not yet
// applied. The active period is worked out from the store's figures as well as the state.
void FinanceDashboardPage::reload() {
    const FeesScreenState& s = state();
    _presets->setValue(s.financePreset);
    _from->setText(s.financeFromText());
    _to->setText(s.financeToText());

    const JsonPtr view = store().financeViews().financeDashboardData();
    const FinanceDashboard::ActivePeriod period =
        FinanceDashboard::activePeriod(*view, s.financePreset, s.financeDateFrom, s.financeDateTo);
    _periodDates->setText(period.from + QStringLiteral(" to ") + period.to);
    _periodPreset->setText(period.preset);

    // The sections come one frame after the page's first: the filter bar shows at once.
    if (_sections) {
        _showSections();
    } else if (!_sectionsQueued) {
        // Further reloads before that frame queue nothing more. No data is lost by that, as
        // _showSections() reads the store afresh when it runs.
        _sectionsQueued = true;
        PageParts::afterNextFrame(this, [this] { _showSections(); });
    }
}

void FinanceDashboardPage::_showSections() {
    const JsonPtr view = store().financeViews().financeDashboardData();
    // Compares contents, not pointers, so a reload with equal figures keeps the widgets in place.
    // The first build goes ahead whatever the figures are, since there is nothing to keep yet.
    if (_sections && *view == _shownView)
        return;
    // A copy, because the lower parts are added in later frames and must match the sections above
    // them even if the store has changed by then.
    _shownView = *view;
    QPointer<FeesScreen> screenPtr(&screen());
    const FinanceDashboardSections::Open open = [screenPtr](const QString& key) {
        if (screenPtr)
            screenPtr->navigateTo(key);
    };
    // The first time, the sections below the trend follow one frame later.
    const bool first = _sections == nullptr;
    // Placed before it is filled.
    auto* sections = new QWidget();
    // True only for the first build. A replacement sets it to false, which stops a queued lower
    // part from being added to sections that are already whole.
    _lowerPending = first;
    if (_sections) {
        // The new sections take the old ones' place in the column, above the stretch.
        // deleteLater() puts the destruction off until control is back in the event loop, so code
        // still running inside the old widgets is not cut off; hide() takes them out of view at
        // once.
        _body->column()->replaceWidget(_sections, sections);
        _sections->deleteLater();
        _sections->hide();
    } else {
        _body->column()->addWidget(sections);
        // Added only with the first sections, as later ones are swapped in above it.
        _body->column()->addStretch(1);
    }
    _sections = sections;
    FinanceDashboardSections::build(sections, *view, open, !first);
    if (first)
        _addLowerAfterFrame(0, open);
}

// Adds one part per frame, each run queuing the next. Were lowerParts 3, parts 0 and 1 would queue
// a follower and part 2 would clear _lowerPending. The flag is tested when the frame comes, not
// when the call is queued, because a replacement can happen in between.
void FinanceDashboardPage::_addLowerAfterFrame(int part, const FinanceDashboardSections::Open& open) {
    PageParts::afterNextFrame(this, [this, part, open] {
        if (!_lowerPending)
            return; // built whole meanwhile
        FinanceDashboardSections::addLowerPart(_sections, _shownView, open, part);
        if (part + 1 < FinanceDashboardSections::lowerParts)
            _addLowerAfterFrame(part + 1, open);
        else
            _lowerPending = false;
    });
}

void FinanceDashboardPage::runAction(FeesPages::Action action) {
    if (action == FeesPages::Action::PrintFinanceReport)
        printReport();
    else
        FeesPage::runAction(action);
}

// Tells the screen first, so the chosen period need not wait for the answer. The page is the
// context of the connection, so an answer that comes after its destruction is dropped. Only the
// banner and its gap are updated from the answer here.
void FinanceDashboardPage::_fetch(const QString& preset, const QString& from, const QString& to) {
    screen().stateChanged();
    // The page shows what the store holds; a refused period keeps the figures shown.
    QCoro::connect(store().financeViews().fetchFinanceDashboard(preset, from, to), this,
                   [this](const StoreView& view) {
                       _failure->showView(view, QStringLiteral("the finance dashboard"),
                                          QStringLiteral("The figures are the ones loaded earlier."));
                       // isHidden() asks about the banner itself. isVisible() would also be false
                       // while the page is off screen, and the gap would then stay closed under a
                       // banner that is due to show.
                       _failureGap->changeSize(0, _failure->isHidden() ? 0 : 16, QSizePolicy::Minimum,
                                               QSizePolicy::Fixed);
                       // A spacer's new size takes effect only once its layout is invalidated.
                       _body->column()->invalidate();
                   });
}

void FinanceDashboardPage::selectPreset(const QString& preset, const QDate& today) {
    const FinancePeriod::Request r = FinancePeriod::selectPreset(state(), preset, today);
    _fetch(r.preset, r.dateFrom, r.dateTo);
}

// The dates come from the state, where pickFrom() and pickTo() left them.
void FinanceDashboardPage::applyCustomFilter() {
    const FinancePeriod::Request r = FinancePeriod::applyCustom(state());
    _fetch(r.preset, r.dateFrom, r.dateTo);
}

// Only records the day; nothing is fetched until Filter is used. The QPointer covers a callback
// that runs after the page is gone, and an invalid day leaves the earlier date in place.
void FinanceDashboardPage::pickFrom() {
    QPointer<FinanceDashboardPage> self(this);
    DateTimePicker::pickDate(this, state().financeDateFrom, FinancePeriod::pickerFirstDate(),
                             FinancePeriod::pickerLastDate(), [self](QDate day) {
                                 if (!self || !day.isValid())
                                     return;
                                 self->state().financeDateFrom = day;
                                 self->screen().stateChanged();
                             });
}

// Works as pickFrom() does, for the end of the period.
void FinanceDashboardPage::pickTo() {
    QPointer<FinanceDashboardPage> self(this);
    DateTimePicker::pickDate(this, state().financeDateTo, FinancePeriod::pickerFirstDate(),
                             FinancePeriod::pickerLastDate(), [self](QDate day) {
                                 if (!self || !day.isValid())
                                     return;
                                 self->state().financeDateTo = day;
                                 self->screen().stateChanged();
                             });
}

// Joins the texts of the two labels, so it gives what reload() last put there: dates A and B with
// preset text C read as "Active Period: A to B C".
QString FinanceDashboardPage::activePeriodText() const {
    return QStringLiteral("Active Period: ") + _periodDates->text() + u' ' + _periodPreset->text();
}

AppModalDialog* FinanceDashboardPage::printReport() {
    const JsonPtr view = store().financeViews().financeDashboardData();
    TextPreviewDialog::Options o;
    o.context = this;
    o.name = QStringLiteral("financeReport");
    o.title = FinanceReport::dialogTitle();
    o.subtitle = FinanceReport::periodLine(*view);
    o.icon = QStringLiteral("print");
    o.notice = FinanceReport::generatedNotice();
    // Made once and used for both the preview and the print, so the two carry the same time.
    o.text = FinanceReport::text(*view, screen().context().auth.schoolName(), Clock::now());
    o.wrap = false;
    o.boxHeight = 260;
    // The text is copied once, on opening; confirming neither copies it again nor closes the
    // dialog.
    o.copyOnOpen = true;
    o.confirmText = FinanceReport::confirmText();
    o.cancelText = FinanceReport::cancelText();
    o.copyOnConfirm = false;
    o.closeOnConfirm = false;
    o.copiedNotice = FinanceReport::copiedNotice();
    AppModalDialog* dialog = TextPreviewDialog::show(o);
    // Should the dialog be destroyed while printText() runs, the caller gets null instead of a
    // dangling pointer.
    QPointer<AppModalDialog> shown(dialog);
    FinancePrint::printText(dialog, FinanceReport::printTitle(), o.text);
    return shown;
}
