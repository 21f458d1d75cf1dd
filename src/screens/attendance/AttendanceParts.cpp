/*
 * Makes the styled pieces attendance views are put together from, and fills their class and
 * section choices from JSON lists. Colours come in as theme token names and are written into style
 * sheets as @name for AppTheme::css. Most builders return a widget without a parent, which belongs
 * to the caller until a layout or parent takes it. Panels are stacked by stackPanel, whose
 * returned layout is a place for the cards that swapStateCard exchanges. Records are matched by
 * the text of their ids, and a null id stands for no choice.
 */
#include "screens/attendance/AttendanceParts.h"

#include "core/attendance/AttendanceFields.h"
#include "core/json/Record.h"
#include "screens/students/WidthSwitch.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/DateTimePicker.h"
#include "widgets/JsonComboBox.h"
#include "widgets/ProgressRing.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace AttendanceParts {

QLabel* label(const QString& text, double size, int weight, const QString& colorToken) {
    auto* l = new QLabel(text);
    // Plain text, because labels may show names from the data, in which markup must not take
    // effect.
    l->setTextFormat(Qt::PlainText);
    l->setFont(AppTheme::font(size, weight));
    l->setStyleSheet(AppTheme::css(QStringLiteral("color: @%1; background: transparent;").arg(colorToken)));
    return l;
}

QPushButton* button(const QString& name, const QString& text, const QString& icon, Look look) {
    auto* b = new QPushButton(text);
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    QString css;
    // White suits the filled look, which leaves it as it is; each outlined look sets its own. The
    // icon needs a colour here because the style sheet's `color` reaches only the text.
    QRgb iconColor = AppColors::white;
    // Fills the three tokens in one call: "slate700", "slate300" and "background" give @slate700
    // text, a @slate300 border and a @background hover.
    const auto outlined = [](const char* text, const char* border, const char* hover) {
        return QStringLiteral("QPushButton { background: @white; color: @%1; border: 1px solid @%2; "
                              "border-radius: 8px; padding: 8px 14px; font-weight: 600; }"
                              "QPushButton:hover { background: @%3; }"
                              "QPushButton:disabled { color: @slate400; }")
            .arg(QLatin1String(text), QLatin1String(border), QLatin1String(hover));
    };
    switch (look) {
    case Look::Outlined:
        css = outlined("slate700", "slate300", "background");
        iconColor = AppColors::slate700;
        break;
    case Look::OutlinedGreen:
        css = outlined("green700", "green300", "green50");
        iconColor = AppColors::green700;
        break;
    case Look::OutlinedRed:
        css = outlined("red600", "red200", "red50");
        iconColor = AppColors::red600;
        break;
    case Look::Filled:
        css = QStringLiteral("QPushButton { background: @primary; color: @white; border: none; "
                             "border-radius: 8px; padding: 9px 16px; font-weight: 600; }"
                             "QPushButton:hover { background: @indigo700; }"
                             "QPushButton:disabled { background: @indigo300; }");
        break;
    }
    b->setStyleSheet(AppTheme::css(css));
    b->setFont(AppTheme::font(13, QFont::DemiBold));
    if (!icon.isEmpty())
        b->setIcon(AppIcons::icon(icon, QColor(iconColor)));
    return b;
}

QFrame* card(const QString& name, const QString& accentToken) {
    auto* frame = new QFrame();
    styleCard(frame, name, accentToken);
    return frame;
}

// Works on a new or an existing frame, whose object name and style sheet it replaces. The rule is
// tied to that name, so labels inside, which are QFrames too, do not get the card's border;
// renaming the frame later would lose the style.
void styleCard(QFrame* frame, const QString& name, const QString& accentToken) {
    frame->setObjectName(name);
    QString css =
        QStringLiteral("QFrame#%1 { background: @white; border: 1px solid @slate200; border-radius: 12px; ")
            .arg(name);
    // Has to follow the general `border`, which would otherwise override the left edge again. The
    // rule is still open at this point; its closing brace is added last.
    if (!accentToken.isEmpty())
        css += QStringLiteral("border-left: 4px solid @%1; ").arg(accentToken);
    frame->setStyleSheet(AppTheme::css(css + u'}'));
}

QWidget* cardTitle(const QString& icon, const QString& title) {
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* glyph = new QLabel();
    glyph->setPixmap(AppIcons::icon(icon, QColor(AppColors::primary)).pixmap(18, 18));
    row->addWidget(glyph);
    row->addWidget(label(title, 15, QFont::Bold, QStringLiteral("slate800")));
    row->addStretch(1);
    return box;
}

// The control becomes a child of the returned box and is destroyed with it. `required` only adds
// the red star; nothing is checked here.
QWidget* labelled(const QString& text, bool required, QWidget* control) {
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* line = new QWidget();
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(label(text, 12, QFont::DemiBold, QStringLiteral("slate600")));
    if (required)
        row->addWidget(label(QStringLiteral("*"), 12, QFont::Bold, QStringLiteral("red600")));
    row->addStretch(1);
    column->addWidget(line);
    column->addWidget(control);
    return box;
}

// With `busy` the ring takes the icon's place and `icon` is not used. An empty heading is left
// out, but the text line is made even when empty. Both labels get names derived from the card's:
// "x" gives "xHeading" and "xText".
QFrame* stateCard(const QString& name, const QString& icon, const QString& heading, const QString& text,
                  bool busy) {
    QFrame* frame = card(name);
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(24, 36, 24, 36);
    column->setSpacing(8);
    if (busy) {
        auto* ring = new ProgressRing(28, 3, QColor(AppColors::primary), frame);
        column->addWidget(ring, 0, Qt::AlignHCenter);
    } else {
        auto* glyph = new QLabel();
        glyph->setPixmap(AppIcons::icon(icon, QColor(AppColors::slate400)).pixmap(40, 40));
        column->addWidget(glyph, 0, Qt::AlignHCenter);
    }
    if (!heading.isEmpty()) {
        QLabel* title = label(heading, 16, QFont::Bold, QStringLiteral("slate800"));
        title->setObjectName(name + QStringLiteral("Heading"));
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        column->addWidget(title);
    }
    QLabel* line = label(text, 13, QFont::Normal, QStringLiteral("slate500"));
    line->setObjectName(name + QStringLiteral("Text"));
    line->setAlignment(Qt::AlignCenter);
    line->setWordWrap(true);
    column->addWidget(line);
    return frame;
}

// Returns the empty layout between filter and body, so a state card can come and go there without
// disturbing the order of the others. The stretch at the end keeps everything at the top of a tall
// panel.
QVBoxLayout* stackPanel(QWidget* panel, QWidget* filter, QWidget* body) {
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(filter);
    auto* states = new QVBoxLayout();
    states->setContentsMargins(0, 0, 0, 0);
    column->addLayout(states);
    column->addWidget(body);
    column->addStretch(1);
    return states;
}

// Puts `next` in place of the card shown, or just removes that one when `next` is null. `next`
// must not be the card already shown, since that one is deleted.
void swapStateCard(QPointer<QWidget>& shown, QBoxLayout* layout, QWidget* next) {
    if (shown) {
        // Hidden at once because deleteLater acts only back in the event loop; until then the old
        // card would stand beside the new one. The delay also lets a button inside the card
        // trigger the swap.
        shown->hide();
        shown->deleteLater();
    }
    shown = next;
    if (next)
        layout->addWidget(next);
}

void switchAt(QWidget* watched, QBoxLayout* layout, int threshold) {
    new WidthSwitch(watched, layout, threshold);
}

void fillGroups(JsonComboBox* box, const Json& list, std::initializer_list<const char*> nameKeys,
                const QString& fallback, const Json& chosen, const QString& hint) {
    // Clearing, filling and selecting send no change signals, so a refill is not taken for a
    // user's choice; a caller that depends on the new selection has to act on it itself.
    const QSignalBlocker blocker(box);
    box->clearEntries();
    box->setPlaceholderText(hint);
    if (list.is_array()) {
        for (const Json& record : list) {
            if (!record.is_object())
                continue;
            const Json& id = AttendanceFields::member(record, "id");
            QString text;
            bool found = false;
            // The keys are tried in the order given and the first value that is not null wins. It
            // ends the search whatever text it yields, so the fallback serves only records without
            // any such value.
            for (const char* key : nameKeys) {
                const Json& value = AttendanceFields::member(record, key);
                if (!value.is_null()) {
                    text = Record::textOf(value, QString());
                    found = true;
                    break;
                }
            }
            // With the fallback "Section " and the id 4 the entry reads "Section 4". Without a
            // fallback the entry is still added, with an empty text.
            if (!found && !fallback.isEmpty())
                text = fallback + Record::id(id);
            box->addEntry(text, id);
        }
    }
    // A combo box makes its first entry current when it is filled from empty, so "nothing chosen"
    // has to be set explicitly. This also covers a chosen id that is no longer in the list; the
    // hint then shows.
    if (chosen.is_null() || !box->selectValue(chosen))
        box->setCurrentIndex(-1);
}

// Copies the matching sections in list order. A null class means no filter and gives every section
// that is an object; a list that is not an array gives an empty array, so the result can be looped
// over without a check.
Json sectionsOf(const Json& sections, const Json& classId) {
    Json out = Json::array();
    if (!sections.is_array())
        return out;
    // Ids are compared as text because, as JSON values, the number 3 and the string "3" are never
    // equal.
    const QString wanted = Record::id(classId);
    for (const Json& section : sections)
        if (section.is_object() &&
            (classId.is_null() || Record::id(AttendanceFields::member(section, "class_id")) == wanted))
            out.push_back(section);
    return out;
}

// Unlike sectionsOf, a null class gives null here, not the first section of all. Null also comes
// back when no section matches, and fillGroups takes a null choice as none selected.
Json firstSectionOf(const Json& sections, const Json& classId) {
    if (!sections.is_array() || classId.is_null())
        return Json();
    const QString wanted = Record::id(classId);
    for (const Json& section : sections)
        if (section.is_object() && Record::id(AttendanceFields::member(section, "class_id")) == wanted)
            return AttendanceFields::member(section, "id");
    return Json();
}

// The button starts without a text and does not set one when a date is picked; showDate does that.
// `current` must be callable, as it is called without a check.
QPushButton* dateButton(const QString& name, std::function<QDate()> current, int daysAhead,
                        std::function<void(QDate)> picked) {
    auto* b = new QPushButton();
    b->setObjectName(name);
    b->setCursor(Qt::PointingHandCursor);
    b->setIcon(AppIcons::icon(QStringLiteral("calendar_today"), QColor(AppColors::primary)));
    b->setStyleSheet(AppTheme::css(QStringLiteral(
        "QPushButton { background: @white; color: @slate800; border: 1px solid @slate300; border-radius: "
        "8px; "
        "padding: 8px 12px; text-align: left; } QPushButton:hover { border-color: @primary; }")));
    b->setFont(AppTheme::font(13));
    // The present date and the upper limit are worked out at each click, so they stay right when
    // the view is open past midnight. With `daysAhead` 0 today is the last day offered; with 7 on
    // 10 March it is 17 March.
    QObject::connect(b, &QPushButton::clicked, b, [b, current = std::move(current), daysAhead, picked] {
        DateTimePicker::pickDate(b, current(), QDate(2020, 1, 1), QDate::currentDate().addDays(daysAhead),
                                 picked);
    });
    return b;
}

// An invalid date turns into an empty string, which leaves the button without a text.
void showDate(QPushButton* button, const QDate& date, const QString& format) {
    button->setText(date.toString(format));
}

} // namespace AttendanceParts
