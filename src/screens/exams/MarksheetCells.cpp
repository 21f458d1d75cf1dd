#include "screens/exams/MarksheetCells.h"

#include "theme/AppTheme.h"

namespace MarksheetCells {

Colors colorsOf(MarksheetRoster::Tone tone) {
    using T = MarksheetRoster::Tone;
    switch (tone) {
    case T::green:
        return {QColor(AppColors::green700), QColor(AppColors::green100), QColor(AppColors::green300)};
    case T::blue:
        return {QColor(AppColors::blue700), QColor(AppColors::blue100), QColor(AppColors::blue300)};
    case T::orange:
        return {QColor(AppColors::orange700), QColor(AppColors::orange100), QColor(AppColors::orange300)};
    case T::amber:
        return {QColor(AppColors::amber700), QColor(AppColors::amber100), QColor(AppColors::amber200)};
    case T::red:
        return {QColor(AppColors::red700), QColor(AppColors::red100), QColor(AppColors::red300)};
    case T::slate:
        break;
    }
    return {QColor(AppColors::slate500), QColor(AppColors::slate100), QColor(AppColors::slate300)};
}

namespace {

AppCellItem pillOf(const QString& text, MarksheetRoster::Tone tone, double radius) {
    const Colors c = colorsOf(tone);
    AppCellItem item = AppCellItem::pill(text, c.fill, c.text, radius);
    item.border = c.border;
    item.weight = 700;
    item.fontSize = 12;
    return item;
}

} // namespace

AppCellItem gradePill(const Json& grade) {
    const QString shown = MarksheetRoster::gradeText(grade);
    return pillOf(shown, MarksheetRoster::gradeTone(shown), -1);
}

AppCellItem statusBadge(const Json& status) {
    return pillOf(MarksheetRoster::statusText(status), MarksheetRoster::statusTone(status), 6);
}

} // namespace MarksheetCells
