#include "screens/academics/AcademicsScreen.h"

#include "core/utils/Responsive.h"
#include "providers/SchoolDataProvider.h"
#include "screens/academics/AcademicsPage.h"
#include "screens/academics/AcademicsSchedulePage.h"
#include "screens/academics/ClassesPage.h"
#include "screens/academics/SectionsPage.h"
#include "screens/academics/SessionsPage.h"
#include "screens/academics/SubjectsPage.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

namespace {

struct PillSpec {
    const char* key;
    const char* label;
    const char* icon;
};

constexpr PillSpec kPills[] = {
    {"sessions", "Sessions", "event"},
    {"classes", "Classes", "layers"},
    {"sections", "Sections", "grid_view"},
    {"subjects", "Subjects", "menu_book"},
    {"schedules", "Class Schedule", "calendar_month"},
};

const QString kPillStyle =
    QStringLiteral("QPushButton { border: none; border-radius: 8px; padding: 8px 14px; color: #64748B; "
                   "background: transparent; }"
                   "QPushButton:hover { background: #F1F5F9; }"
                   "QPushButton:checked { background: #4F46E5; color: #FFFFFF; font-weight: 700; }");

} // namespace

const QStringList& AcademicsScreen::subpageKeys() {
    static const QStringList keys{QStringLiteral("sessions"), QStringLiteral("classes"),
                                  QStringLiteral("sections"), QStringLiteral("subjects"),
                                  QStringLiteral("schedules")};
    return keys;
}

AcademicsScreen::AcademicsScreen(const AppContext& context, QString initialSubpage, QWidget* parent)
    : ModuleScreen(parent)
    , _context(context)
    , _initialSubpage(std::move(initialSubpage)) {
    setObjectName(QStringLiteral("AcademicsScreen"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("academicsScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(_scroll);
    _inner = new QWidget();
    _inner->setObjectName(QStringLiteral("academicsColumn"));
    auto* column = new QVBoxLayout(_inner);
    column->setSpacing(14);
    _buildSubnav(column);
    _pagesLayout = new QVBoxLayout();
    _pagesLayout->setContentsMargins(0, 0, 0, 0);
    column->addLayout(_pagesLayout, 1);
    _scroll->setWidget(_inner);

    auto* refreshKey = new QShortcut(QKeySequence::Refresh, this);
    refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(refreshKey, &QShortcut::activated, this, [this] { QCoro::connect(refresh(), this, [] {}); });
    connect(&_context.data, &SchoolDataProvider::changed, this, &AcademicsScreen::_scheduleReload);

    _showCurrent();
}

AcademicsScreen::~AcademicsScreen() = default;

void AcademicsScreen::_buildSubnav(QVBoxLayout* into) {
    auto* bar = new QFrame(_inner);
    bar->setObjectName(QStringLiteral("academicsSubnav"));
    bar->setStyleSheet(QStringLiteral("QFrame#academicsSubnav { background: #FFFFFF; border: 1px solid "
                                      "#E2E8F0; border-radius: 12px; }"));
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(6, 6, 6, 6);
    auto* strip = new QScrollArea(bar);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    strip->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    auto* pills = new QWidget();
    auto* row = new QHBoxLayout(pills);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    for (const PillSpec& spec : kPills) {
        const QString key = QString::fromLatin1(spec.key);
        auto* pill = new QPushButton(QString::fromLatin1(spec.label), pills);
        pill->setObjectName(QStringLiteral("academicsPill_") + key);
        pill->setCheckable(true);
        pill->setCursor(Qt::PointingHandCursor);
        pill->setFont(AppTheme::font(13, QFont::Medium));
        pill->setStyleSheet(kPillStyle);
        const QString icon = QString::fromLatin1(spec.icon);
        pill->setProperty("iconName", icon);
        // White icon on the selected pill, grey on the others.
        const auto paintIcon = [pill, icon](bool selected) {
            pill->setIcon(AppIcons::icon(icon, selected ? QColor(Qt::white) : QColor(0xFF64748B)));
        };
        paintIcon(false);
        connect(pill, &QPushButton::toggled, pill, paintIcon);
        connect(pill, &QPushButton::clicked, this, [this, key] { showSubpage(key); });
        row->addWidget(pill);
        _pills.insert(key, pill);
    }
    row->addStretch(1);
    strip->setWidget(pills);
    strip->setFixedHeight(pills->sizeHint().height() + 4);
    barLayout->addWidget(strip);
    into->addWidget(bar);
}

QString AcademicsScreen::currentSubpage() const {
    return _state.subpageOverride.value_or(_initialSubpage);
}

void AcademicsScreen::setSubpage(const QString& subpage) {
    _initialSubpage = subpage;
    _state.subpageOverride = subpage;
    _showCurrent();
}

void AcademicsScreen::showSubpage(const QString& key) {
    _state.subpageOverride = key;
    _showCurrent();
}

QAbstractButton* AcademicsScreen::pill(const QString& key) const {
    return _pills.value(key, nullptr);
}

AcademicsPage* AcademicsScreen::page(const QString& key) {
    if (AcademicsPage* existing = _pages.value(key))
        return existing;
    AcademicsPage* made = nullptr;
    if (key == QLatin1String("classes"))
        made = new ClassesPage(*this);
    else if (key == QLatin1String("sections"))
        made = new SectionsPage(*this);
    else if (key == QLatin1String("subjects"))
        made = new SubjectsPage(*this);
    else if (key == QLatin1String("schedules"))
        made = AcademicsSchedulePage::create(*this);
    else
        made = new SessionsPage(*this);
    made->setParent(_inner);
    made->hide();
    _pagesLayout->addWidget(made, 1);
    _pages.insert(made->key(), made);
    made->setFillHeight(_fixed);
    return made;
}

AcademicsPage* AcademicsScreen::currentPage() const {
    return _shown;
}

void AcademicsScreen::_showCurrent() {
    const QString key = currentSubpage();
    // Any other key shows the sessions page.
    const QString pageKey = subpageKeys().contains(key) ? key : QStringLiteral("sessions");
    for (auto it = _pills.cbegin(); it != _pills.cend(); ++it)
        it.value()->setChecked(it.key() == key);
    AcademicsPage* next = page(pageKey);
    if (_shown && _shown != next)
        _shown->hide();
    _shown = next;
    next->reload();
    next->show();
    _scroll->verticalScrollBar()->setValue(0);
}

void AcademicsScreen::stateChanged() {
    _scheduleReload();
}

void AcademicsScreen::_scheduleReload() {
    if (_reloadQueued)
        return;
    _reloadQueued = true;
    QTimer::singleShot(0, this, &AcademicsScreen::_reloadNow);
}

void AcademicsScreen::_reloadNow() {
    _reloadQueued = false;
    if (_shown)
        _shown->reload();
}

QCoro::Task<void> AcademicsScreen::refresh() {
    co_await _context.data.fetchAcademics();
}

void AcademicsScreen::showEvent(QShowEvent* event) {
    ModuleScreen::showEvent(event);
    _applyLayout();
    if (_fetchStarted)
        return;
    _fetchStarted = true;
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            QCoro::connect(_context.data.fetchAcademics(), this, [] {});
    });
}

void AcademicsScreen::resizeEvent(QResizeEvent* event) {
    ModuleScreen::resizeEvent(event);
    _applyLayout();
}

void AcademicsScreen::_applyLayout() {
    const QWidget* w = window();
    const bool fixed = Responsive::isDesktop(w->width()) && w->height() >= fixedLayoutMinHeight;
    const int pad = qRound(Responsive::pagePadding(w->width()));
    _inner->layout()->setContentsMargins(pad, pad, pad, pad);
    if (_layoutApplied && fixed == _fixed)
        return;
    _layoutApplied = true;
    _fixed = fixed;
    _scroll->setVerticalScrollBarPolicy(fixed ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    for (const auto& p : std::as_const(_pages))
        if (p)
            p->setFillHeight(fixed);
}
