/*
 * Lays out one key figure as an icon tile beside a column of three texts, and lets those texts be
 * read back. The constructor builds the widgets and settles the icon, its colours and the label;
 * setValue then fills the value and the caption, which start empty.
 */
#include "widgets/page/KpiCard.h"

#include "theme/AppIcons.h"
#include "theme/AppTheme.h"
#include "widgets/page/PageParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

KpiCard::KpiCard(const QString& icon, const QColor& iconBackground, const QColor& iconColor,
                 const QString& label, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("kpiCard"));
    setProperty("card", true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto* tile = new QLabel(this);
    tile->setObjectName(QStringLiteral("kpiIcon"));
    tile->setFixedSize(40, 40);
    tile->setAlignment(Qt::AlignCenter);
    tile->setFont(AppIcons::font(20));
    tile->setText(AppIcons::glyph(icon));
    // HexArgb writes the alpha first, as in #80ff0000 for a half-transparent red, and Qt style
    // sheets read it in that order, so a translucent tile colour keeps its alpha.
    tile->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 10px; border: none;")
                            .arg(iconBackground.name(QColor::HexArgb), iconColor.name(QColor::HexArgb)));
    row->addWidget(tile, 0, Qt::AlignTop);
    auto* lines = new QVBoxLayout();
    lines->setSpacing(1);
    _label = PageParts::wrappedLabel(QString(), 10.5, QFont::Bold, QStringLiteral("textSecondary"));
    _label->setObjectName(QStringLiteral("kpiLabel"));
    _label->setText(label.toUpper());
    _value = PageParts::wrappedLabel(QString(), 15, QFont::Bold, QStringLiteral("text"));
    _value->setObjectName(QStringLiteral("kpiValue"));
    _caption = PageParts::wrappedLabel(QString(), 10.5, QFont::Normal, QStringLiteral("hint"));
    _caption->setObjectName(QStringLiteral("kpiCaption"));
    lines->addWidget(_label);
    lines->addWidget(_value);
    lines->addWidget(_caption);
    // Adding the column to the card's layout makes the parentless labels children of the card,
    // which then deletes them. The stretch gives them the width the fixed tile leaves.
    row->addLayout(lines, 1);
}

void KpiCard::setValue(const QString& value, const QString& caption) {
    _value->setText(value);
    _caption->setText(caption);
}

// Returns the upper-case text on show, not the text given to the constructor.
QString KpiCard::label() const {
    return _label->text();
}

QString KpiCard::value() const {
    return _value->text();
}

QString KpiCard::caption() const {
    return _caption->text();
}
