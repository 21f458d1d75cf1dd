#pragma once

#include "core/utils/Tone.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;
class SubPage;

// Small builders shared by the finance pages: their palettes, cards, labels, icon tiles, buttons and
// the breadcrumb above a page's header. Every text is plain.
namespace FinanceUi {

// The slice colours of the income (10) and expense (8) distribution cards.
const std::vector<QColor>& palette(bool income);

// A square tile with a Material icon in the tone's colour on its light background.
QLabel* iconTile(const QString& icon, Tone tone, int size = 40);
// A header button: filled in the tone's colour, or outlined (tone Neutral: the text colour).
QPushButton* button(const QString& text, const QString& icon, const QString& objectName, Tone tone,
                    bool outlined = false);

// Gives the header button `objectName` of `page` the look of button() (nothing when there is none).
void restyleButton(QWidget* page, const QString& objectName, const QString& icon, Tone tone,
                   bool outlined = false);

// "Dashboard  /  <current>": the link runs `onDashboard` (none: the link shows but does nothing).
// Placed above the page's header.
void addBreadcrumb(SubPage* page, const QString& current, std::function<void()> onDashboard);

} // namespace FinanceUi
