#pragma once

#include "core/utils/Tone.h"
#include "widgets/table/AppTableColumn.h"

#include <QColor>
#include <QString>

class QLabel;

// A status shown as a small rounded pill in a tone's colours, on a page or in a table cell, and the
// tone's colours themselves. Every text is plain.
namespace StatusPill {

// The strong colour of a tone (text, icons, accent bars), its theme token, and its light background.
QString token(Tone tone);
QColor color(Tone tone);
QColor tint(Tone tone);

// A pill's background and text colours in a tone (grey for Neutral).
QColor background(Tone tone);
QColor foreground(Tone tone);
// The outline of a bordered badge in a tone.
QColor border(Tone tone);

// A pill label in the tone's pill colours (11, bold), named `name`.
QLabel* label(const QString& text, Tone tone, const QString& name = {});
// Shows `text` in the pill `pill` (made by label) in the tone's pill colours; styled again only
// when the tone is another.
void show(QLabel* pill, const QString& text, Tone tone);
// The same pill in a table cell.
AppCellItem cell(const QString& text, Tone tone, double radius = -1);
// The same cell in the tone's tint with its strong colour as text (softer than the pill).
AppCellItem softCell(const QString& text, Tone tone, double radius = -1);
// The same cell filled with the tone's strong colour, white text.
AppCellItem solidCell(const QString& text, Tone tone, double radius = -1);
// The same cell, outlined and bold at 12 (grade bands and results).
AppCellItem badge(const QString& text, Tone tone, double radius = -1);

} // namespace StatusPill
