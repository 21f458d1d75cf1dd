#include "screens/academics/TimetableGrid.h"

#include "core/academics/ScheduleFields.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/page/PageParts.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QRgb kBorder = AppColors::slate200;

QLabel* iconLabel(const QString& icon, QRgb color, double px, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFont(AppIcons::font(px));
    label->setText(AppIcons::glyph(icon));
    label->setStyleSheet(AppTheme::css(
        QStringLiteral("color: %1; background: transparent; border: none;").arg(QColor(color).name())));
    return label;
}

// A line of a card: an icon and a text.
QWidget* iconLine(const QString& icon, const QString& text, const QString& objectName, QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(objectName);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(iconLabel(icon, AppColors::textSecondary, 12, line));
    QLabel* label = PageParts::plainLabel(text, 11, QFont::Normal, QStringLiteral("slate600"));
    label->setObjectName(objectName + QStringLiteral("Text"));
    label->setWordWrap(true);
    layout->addWidget(label, 1);
    return line;
}

QFrame* borderedCell(QWidget* parent, QRgb background = AppColors::white) {
    auto* cell = new QFrame(parent);
    cell->setObjectName(QStringLiteral("timetableCellFrame"));
    cell->setStyleSheet(
        AppTheme::css(QStringLiteral("QFrame#timetableCellFrame { background: %1; border: 1px solid %2; }")
                          .arg(QColor(background).name(), QColor(kBorder).name())));
    return cell;
}

} // namespace

TimetableGrid::TimetableGrid(Actions actions, QWidget* parent)
    : QWidget(parent)
    , _actions(std::move(actions)) {
    setObjectName(QStringLiteral("timetableGrid"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("timetableScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setStyleSheet(
        AppTheme::css(QStringLiteral("QScrollArea { background: @white; border: 1px solid @slate200; "
                                     "border-radius: 12px; }")));
    layout->addWidget(_scroll);
    setEntries({}, {});
}

void TimetableGrid::setEntries(std::vector<Json> shown, const QString& dayFilter) {
    _shown = std::move(shown);
    std::vector<const Json*> pointers;
    pointers.reserve(_shown.size());
    for (const Json& entry : _shown)
        pointers.push_back(&entry);
    _days = TimetableLayout::dayColumns(pointers, dayFilter);
    _rows = TimetableLayout::periodRows(pointers);
    takeWidth();
    rebuild();
}

bool TimetableGrid::takeWidth() {
    const int width = availableWidth();
    if (width <= 0)
        return false;
    const bool compact = TimetableLayout::isCompact(width, int(_days.size()));
    if (compact == _compact)
        return false;
    _compact = compact;
    return true;
}

int TimetableGrid::availableWidth() const {
    const int frame = 2 * _scroll->frameWidth();
    const int bar = _fill ? _scroll->verticalScrollBar()->sizeHint().width() : 0;
    return _scroll->width() - frame - bar;
}

void TimetableGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (takeWidth())
        rebuild();
}

void TimetableGrid::rebuild() {
    std::vector<const Json*> pointers;
    pointers.reserve(_shown.size());
    for (const Json& entry : _shown)
        pointers.push_back(&entry);
    const int pad = _compact ? 4 : 10;

    auto* table = new QWidget();
    table->setObjectName(QStringLiteral("timetableTable"));
    table->setStyleSheet(AppTheme::css(QStringLiteral("QWidget#timetableTable { background: @white; }")));
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);

    // Header row.
    QFrame* corner = borderedCell(table, AppColors::slate50);
    auto* cornerLayout = new QVBoxLayout(corner);
    cornerLayout->setContentsMargins(pad + 2, 10, pad + 2, 10);
    QLabel* cornerLabel =
        PageParts::plainLabel(QStringLiteral("Period / Time"), 12, QFont::Bold, QStringLiteral("slate600"));
    cornerLabel->setObjectName(QStringLiteral("timetableCorner"));
    cornerLayout->addWidget(cornerLabel);
    grid->addWidget(corner, 0, 0);
    for (int c = 0; c < _days.size(); ++c) {
        const QString& day = _days.at(c);
        QFrame* cell = borderedCell(table, AppColors::slate50);
        cell->setObjectName(QStringLiteral("timetableDayHeader_") + day);
        cell->setStyleSheet(
            AppTheme::css(QStringLiteral("QFrame#%1 { background: @slate50; border: 1px solid @slate200; }")
                              .arg(cell->objectName())));
        auto* v = new QVBoxLayout(cell);
        v->setContentsMargins(pad, 8, pad, 8);
        v->setSpacing(4);
        v->addWidget(PageParts::plainLabel(day, 13, QFont::Bold, QStringLiteral("text")), 0,
                     Qt::AlignHCenter);
        QLabel* count = PageParts::plainLabel(QString::number(TimetableLayout::dayCount(pointers, day)) +
                                                  QStringLiteral(" Periods"),
                                              10, QFont::DemiBold, QStringLiteral("primary"));
        count->setObjectName(QStringLiteral("timetableDayCount_") + day);
        count->setStyleSheet(
            AppTheme::css(QStringLiteral("color: @indigo600; background: @indigo50; border: none; "
                                         "border-radius: 8px; padding: 1px 8px;")));
        v->addWidget(count, 0, Qt::AlignHCenter);
        grid->addWidget(cell, 0, c + 1);
    }

    // Period rows.
    for (int r = 0; r < int(_rows.size()); ++r) {
        const TimetablePeriodRow& row = _rows[std::size_t(r)];
        QFrame* head = borderedCell(table, AppColors::slate50);
        head->setObjectName(QStringLiteral("timetableRowHeader_%1").arg(r));
        head->setStyleSheet(
            AppTheme::css(QStringLiteral("QFrame#%1 { background: @slate50; border: 1px solid @slate200; }")
                              .arg(head->objectName())));
        auto* v = new QVBoxLayout(head);
        v->setContentsMargins(pad + 2, 8, pad + 2, 8);
        v->setSpacing(4);
        QLabel* name = PageParts::plainLabel(row.periodName, 13, QFont::Bold, QStringLiteral("text"));
        name->setObjectName(QStringLiteral("timetableRowName"));
        name->setWordWrap(true);
        v->addWidget(name);
        v->addWidget(
            iconLine(QStringLiteral("schedule"), row.formatted, QStringLiteral("timetableRowTime"), head));
        v->addStretch(1);
        grid->addWidget(head, r + 1, 0);
        for (int c = 0; c < _days.size(); ++c)
            grid->addWidget(buildCell(_days.at(c), r), r + 1, c + 1);
    }

    const int periodWidth =
        _compact ? TimetableLayout::compactPeriodColumnWidth : TimetableLayout::periodColumnWidth;
    const int dayWidth = _compact ? TimetableLayout::compactDayColumnWidth : TimetableLayout::dayColumnWidth;
    grid->setColumnMinimumWidth(0, periodWidth);
    grid->setColumnStretch(0, 0);
    for (int c = 0; c < _days.size(); ++c) {
        grid->setColumnMinimumWidth(c + 1, dayWidth);
        grid->setColumnStretch(c + 1, 1);
    }
    for (int r = 0; r < int(_rows.size()); ++r)
        grid->setRowMinimumHeight(r + 1, TimetableLayout::minimumCellHeight);
    table->setMinimumWidth(periodWidth + dayWidth * int(_days.size()));

    QWidget* old = _scroll->takeWidget();
    _table = table;
    _scroll->setWidget(table);
    if (old)
        old->deleteLater();
    updateHeight();
}

QWidget* TimetableGrid::buildCell(const QString& day, int row) {
    const TimetablePeriodRow& period = _rows[std::size_t(row)];
    QFrame* cell = borderedCell(nullptr);
    cell->setObjectName(QStringLiteral("timetableCell_%1_%2").arg(day).arg(row));
    cell->setStyleSheet(
        AppTheme::css(QStringLiteral("QFrame#%1 { background: @white; border: 1px solid @slate200; }")
                          .arg(cell->objectName())));
    auto* v = new QVBoxLayout(cell);
    const int pad = _compact ? 3 : 6;
    v->setContentsMargins(pad, pad, pad, pad);
    v->setSpacing(pad);
    bool any = false;
    for (const Json& entry : _shown) {
        if (!TimetableLayout::inCell(entry, day, period))
            continue;
        v->addWidget(buildCard(entry));
        any = true;
    }
    if (!any) {
        auto* add = new QPushButton(AppIcons::glyph(QStringLiteral("add")) + QStringLiteral(" Add"), cell);
        add->setObjectName(QStringLiteral("timetableAdd_%1_%2").arg(day).arg(row));
        add->setFixedHeight(70);
        add->setCursor(Qt::PointingHandCursor);
        add->setIcon(AppIcons::icon(QStringLiteral("add"), QColor(AppColors::hint)));
        add->setText(QStringLiteral("Add"));
        add->setStyleSheet(AppTheme::css(
            QStringLiteral("QPushButton { color: @slate400; background: @slate50; "
                           "border: 1px dashed @slate300; border-radius: 8px; }"
                           "QPushButton:hover { color: @indigo600; border-color: @indigo600; }")));
        const QString columnDay = day;
        const TimetablePeriodRow rowCopy = period;
        connect(add, &QPushButton::clicked, this, [this, columnDay, rowCopy] {
            if (_actions.add)
                _actions.add(columnDay, rowCopy);
        });
        v->addWidget(add);
    }
    v->addStretch(1);
    return cell;
}

QWidget* TimetableGrid::buildCard(const Json& entry) {
    const bool active = ScheduleFields::isActive(entry);
    auto* card = new QFrame();
    card->setObjectName(QStringLiteral("timetableCard"));
    card->setProperty("entryId", ScheduleFields::idText(ScheduleFields::idOf(entry)));
    card->setProperty("active", active);
    card->setStyleSheet(AppTheme::css(
        active ? QStringLiteral("QFrame#timetableCard { background: @green50; border: 1px solid "
                                "@green300; border-left: 4px solid @green600; border-radius: 8px; }")
               : QStringLiteral("QFrame#timetableCard { background: @slate50; border: 1px solid "
                                "@slate300; border-left: 4px solid @slate400; border-radius: 8px; }")));
    auto* v = new QVBoxLayout(card);
    if (_compact)
        v->setContentsMargins(5, 4, 4, 3);
    else
        v->setContentsMargins(8, 6, 6, 4);
    v->setSpacing(3);

    // Narrow columns put the section tag under the subject.
    auto* top = new QBoxLayout(_compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    top->setSpacing(_compact ? 2 : 4);
    QLabel* subject = PageParts::plainLabel(TimetableLayout::cardSubject(entry, _names), 12, QFont::Bold,
                                            QStringLiteral("text"));
    subject->setObjectName(QStringLiteral("timetableCardSubject"));
    subject->setWordWrap(true);
    top->addWidget(subject, 1);
    const QString section = TimetableLayout::cardSection(entry, _names);
    QLabel* tag =
        PageParts::plainLabel(section.isEmpty() ? QStringLiteral("All Sec") : section, 9.5, QFont::DemiBold,
                              section.isEmpty() ? QStringLiteral("textSecondary") : QStringLiteral("sky700"));
    tag->setObjectName(QStringLiteral("timetableCardSection"));
    tag->setStyleSheet(AppTheme::css(
        section.isEmpty()
            ? QStringLiteral("color: @slate500; background: @slate100; border: none; border-radius: 6px; "
                             "padding: 1px 6px;")
            : QStringLiteral("color: @sky700; background: @sky100; border: none; border-radius: 6px; "
                             "padding: 1px 6px;")));
    top->addWidget(tag, 0, _compact ? Qt::AlignLeft : Qt::AlignTop);
    v->addLayout(top);

    const QString teacher = TimetableLayout::cardTeacher(entry, _names);
    if (!teacher.isEmpty())
        v->addWidget(
            iconLine(QStringLiteral("badge"), teacher, QStringLiteral("timetableCardTeacher"), card));
    const QString room = TimetableLayout::cardRoom(entry);
    if (!room.isEmpty())
        v->addWidget(
            iconLine(QStringLiteral("location_on"), room, QStringLiteral("timetableCardRoom"), card));
    v->addWidget(iconLine(QStringLiteral("schedule"), ScheduleFields::timeRange(entry),
                          QStringLiteral("timetableCardTime"), card));

    auto* divider = new QFrame(card);
    divider->setFixedHeight(1);
    divider->setStyleSheet(AppTheme::css(QStringLiteral("background: @slate200; border: none;")));
    v->addWidget(divider);
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(2);
    buttons->addStretch(1);
    const auto makeButton = [card](const QString& icon, const QString& tip, QRgb color, const QString& name) {
        auto* button = new QToolButton(card);
        button->setObjectName(name);
        button->setToolTip(tip);
        button->setCursor(Qt::PointingHandCursor);
        button->setAutoRaise(true);
        button->setIcon(AppIcons::icon(icon, QColor(color)));
        button->setIconSize(QSize(15, 15));
        return button;
    };
    QToolButton* edit = makeButton(QStringLiteral("edit"), QStringLiteral("Edit Record"), AppColors::primary,
                                   QStringLiteral("timetableCardEdit"));
    QToolButton* remove = makeButton(QStringLiteral("delete"), QStringLiteral("Delete Record"),
                                     AppColors::danger, QStringLiteral("timetableCardDelete"));
    const Json copy = entry;
    connect(edit, &QToolButton::clicked, this, [this, copy] {
        if (_actions.edit)
            _actions.edit(copy);
    });
    connect(remove, &QToolButton::clicked, this, [this, copy] {
        if (_actions.remove)
            _actions.remove(copy);
    });
    buttons->addWidget(edit);
    buttons->addWidget(remove);
    v->addLayout(buttons);
    return card;
}

void TimetableGrid::setFillHeight(bool fill) {
    if (_fill == fill)
        return;
    _fill = fill;
    updateHeight();
    if (takeWidth())
        rebuild();
}

void TimetableGrid::updateHeight() {
    if (_fill) {
        _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        _scroll->setMinimumHeight(0);
        _scroll->setMaximumHeight(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        return;
    }
    // Natural height: the whole table, with room for the horizontal scroll bar.
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const int height =
        (_table ? _table->sizeHint().height() : 0) + _scroll->horizontalScrollBar()->sizeHint().height() + 4;
    _scroll->setFixedHeight(height);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}
