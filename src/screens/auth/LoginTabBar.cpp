/*
 * Paints a tab strip in layers: the bar draws the strip and the sliding block, and the child
 * buttons draw nothing but their labels on top. Two states are kept apart. The checked tab changes
 * at once through setSelected, while the fractional _position drives the block and the label
 * colours through setPosition. A click changes only the checked state and emits tabClicked, so a
 * listener has to move the position.
 */
#include "screens/auth/LoginTabBar.h"

#include "theme/AppTheme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyle>
#include <QtMath>

namespace {

const QColor stripColour(AppColors::slate100);
const QColor blockColour(AppColors::primary);
const QColor selectedLabel(AppColors::white);
const QColor otherLabel(AppColors::textSecondary);

// Mixes each colour channel linearly: a channel going from 0.4 to 1.0 at t = 0.5 becomes 0.7.
// Alpha is not mixed, so the result is opaque.
QColor blend(const QColor& from, const QColor& to, double t) {
    t = qBound(0.0, t, 1.0);
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * t),
                            float(from.greenF() + (to.greenF() - from.greenF()) * t),
                            float(from.blueF() + (to.blueF() - from.blueF()) * t));
}

// A tab whose label is painted in a colour set from outside; the strip paints the block.
class TabButton final : public QPushButton {
public:
    TabButton(const QString& text, QWidget* parent)
        : QPushButton(text, parent) {}

    void setLabelColour(const QColor& colour) {
        // Position changes reach every tab, so an unchanged colour returns early to spare a
        // repaint.
        if (colour == _colour)
            return;
        _colour = colour;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setFont(font());
        p.setPen(_colour);
        // Only the text is drawn, with no button background, so the parent's block shows through.
        // NoRole keeps the pen colour set above instead of one from the palette.
        style()->drawItemText(&p, rect(), Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                              text(), QPalette::NoRole);
    }

private:
    QColor _colour = otherLabel;
};

} // namespace

LoginTabBar::LoginTabBar(QWidget* parent)
    : QFrame(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
}

QPushButton* LoginTabBar::addTab(const QString& objectName, const QString& text) {
    auto* tab = new TabButton(text, this);
    tab->setObjectName(objectName);
    tab->setCheckable(true);
    tab->setCursor(Qt::PointingHandCursor);
    // Taken before the append, so it equals the new tab's place in _tabs. The click handler
    // captures it by value, which holds as long as tabs are only appended.
    const int index = count();
    _tabs.append(tab);
    static_cast<QHBoxLayout*>(layout())->addWidget(tab, 1);
    connect(tab, &QPushButton::clicked, this, [this, index] {
        // A click on the selected tab keeps it selected.
        setSelected(index);
        Q_EMIT tabClicked(index);
    });
    setSelected(qRound(_position));
    _applyLabelColours();
    return tab;
}

void LoginTabBar::setSelected(int index) {
    for (int i = 0; i < count(); ++i)
        _tabs.at(i)->setChecked(i == index);
}

void LoginTabBar::setPosition(double position) {
    // With no tabs the upper limit would be -1; qMax raises it to 0 so that qBound gets a valid
    // range.
    _position = qBound(0.0, position, qMax(0.0, double(count() - 1)));
    _applyLabelColours();
    update();
}

void LoginTabBar::_applyLabelColours() {
    for (int i = 0; i < count(); ++i) {
        // Falls from 1 on the tab to 0 one tab away: at position 0.25, tab 0 gets 0.75 and tab 1
        // gets 0.25.
        const double nearness = 1.0 - qMin(1.0, qAbs(i - _position));
        static_cast<TabButton*>(_tabs.at(i))->setLabelColour(blend(otherLabel, selectedLabel, nearness));
    }
}

void LoginTabBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    update();
}

void LoginTabBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath strip;
    strip.addRoundedRect(QRectF(rect()), 8, 8);
    p.fillPath(strip, stripColour);
    if (_tabs.isEmpty())
        return;
    // The block covers a whole tab and moves between the tabs' places.
    const int left = qBound(0, int(qFloor(_position)), count() - 1);
    // On the last tab, right equals left and t is 0, so the block rests exactly on that tab.
    const int right = qMin(left + 1, count() - 1);
    const double t = _position - left;
    const QRectF a = _tabs.at(left)->geometry();
    const QRectF b = _tabs.at(right)->geometry();
    const QRectF block(a.x() + (b.x() - a.x()) * t, a.y(), a.width() + (b.width() - a.width()) * t,
                       a.height());
    QPainterPath path;
    path.addRoundedRect(block, 8, 8);
    p.fillPath(path, blockColour);
}
