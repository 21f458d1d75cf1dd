#include "widgets/attendance/AttendanceParts.h"

#include "core/attendance/AttendanceFields.h"
#include "core/json/Record.h"
#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/DateTimePicker.h"
#include "widgets/JsonComboBox.h"
#include "widgets/ProgressRing.h"
#include "widgets/WidthSwitch.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace AttendanceParts {

QLabel* label(const QString& text, double size, int weight, const QString& colorToken) {
    return PageParts::plainLabel(text, size, weight, colorToken);
}

QPushButton* button(const QString& name, const QString& text, const QString& icon, Look look) {
    return PageParts::button(name, text, icon, look, {8, true});
}

QFrame* card(const QString& name, const QString& accentToken) {
    return PageParts::card(name, QStringLiteral("white"), QStringLiteral("slate200"), accentToken);
}

void styleCard(QFrame* frame, const QString& name, const QString& accentToken) {
    PageParts::styleCard(frame, name, QStringLiteral("white"), QStringLiteral("slate200"), accentToken);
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

QWidget* labelled(const QString& text, bool required, QWidget* control) {
    return PageParts::labelled(text, control, required);
}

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

void swapStateCard(QPointer<QWidget>& shown, QBoxLayout* layout, QWidget* next) {
    if (shown) {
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
            for (const char* key : nameKeys) {
                const Json& value = AttendanceFields::member(record, key);
                if (!value.is_null()) {
                    text = Record::textOf(value, QString());
                    found = true;
                    break;
                }
            }
            if (!found && !fallback.isEmpty())
                text = fallback + Record::id(id);
            box->addEntry(text, id);
        }
    }
    if (chosen.is_null() || !box->selectValue(chosen))
        box->setCurrentIndex(-1);
}

Json sectionsOf(const Json& sections, const Json& classId) {
    Json out = Json::array();
    if (!sections.is_array())
        return out;
    const QString wanted = Record::id(classId);
    for (const Json& section : sections)
        if (section.is_object() &&
            (classId.is_null() || Record::id(AttendanceFields::member(section, "class_id")) == wanted))
            out.push_back(section);
    return out;
}

Json firstSectionOf(const Json& sections, const Json& classId) {
    if (!sections.is_array() || classId.is_null())
        return Json();
    const QString wanted = Record::id(classId);
    for (const Json& section : sections)
        if (section.is_object() && Record::id(AttendanceFields::member(section, "class_id")) == wanted)
            return AttendanceFields::member(section, "id");
    return Json();
}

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
    QObject::connect(b, &QPushButton::clicked, b, [b, current = std::move(current), daysAhead, picked] {
        DateTimePicker::pickDate(b, current(), QDate(2020, 1, 1), QDate::currentDate().addDays(daysAhead),
                                 picked);
    });
    return b;
}

void showDate(QPushButton* button, const QDate& date, const QString& format) {
    button->setText(date.toString(format));
}

} // namespace AttendanceParts
