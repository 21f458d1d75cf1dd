#pragma once

#include "core/finance/FinanceTone.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <vector>

class AppModalDialog;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;
class SubPage;

// Small builders shared by the finance pages: their colours, cards, labels, pills, buttons and
// the breadcrumb above a page's header. Every text is plain.
namespace FinanceUi {

// The strong colour of a tone (text, icons, accent bars), its theme token, and its light background.
QColor toneColor(FinanceTone tone);
QString toneToken(FinanceTone tone);
QColor toneTint(FinanceTone tone);
// The slice colours of the income (10) and expense (8) distribution cards.
const std::vector<QColor>& palette(bool income);

// A small rounded pill in the tone's colours.
QLabel* pill(const QString& text, FinanceTone tone, const QString& objectName = {});
// A square tile with a Material icon in the tone's colour on its light background.
QLabel* iconTile(const QString& icon, FinanceTone tone, int size = 40);
// A header button: filled in the tone's colour, or outlined (tone Neutral: the text colour).
QPushButton* button(const QString& text, const QString& icon, const QString& objectName, FinanceTone tone,
                    bool outlined = false);

// Gives the header button `objectName` of `page` the look of button() (nothing when there is none).
void restyleButton(QWidget* page, const QString& objectName, const QString& icon, FinanceTone tone,
                   bool outlined = false);

// "Dashboard  /  <current>": the link runs `onDashboard` (none: the link shows but does nothing).
// Placed above the page's header.
void addBreadcrumb(SubPage* page, const QString& current, std::function<void()> onDashboard);

// Escape leaves `dialog` open while it is busy with the store's answer, as the confirm button
// waits for it; answers `dialog`.
AppModalDialog* keepOpenWhileBusy(AppModalDialog* dialog);

} // namespace FinanceUi
