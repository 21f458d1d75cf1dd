#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>

// One row of the sidebar menu: a top-level link, a group header (with a chevron) or a link inside
// an open group. It paints itself on the dark panel; its look follows the marks set on it, with a
// ring while it has the keyboard's focus from the keyboard. Enter presses it; a closed header opens
// with the right arrow and an open one closes with the left arrow; the other arrow keys, Home and
// End are handed to the menu (moveRequested).
class SidebarItem final : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SidebarItem)
public:
    enum class Kind { Link, Header, GroupLink };

    SidebarItem(Kind kind, const QString& key, const QString& label, const QString& icon,
                QWidget* parent = nullptr);

    Kind kind() const { return _kind; }
    // Route key of a link, group key of a header.
    QString key() const { return _key; }
    QString label() const { return text(); }

    // A link: filled indigo. A header: the indigo bar and tint of the current route's group.
    bool isMarked() const { return _marked; }
    void setMarked(bool marked);
    // Headers only: the group is open (chevron down).
    bool isExpanded() const { return _expanded; }
    // While shown, the chevron turns over 200 ms; otherwise it jumps.
    void setExpanded(bool expanded);
    // The chevron's turn in degrees: 0 points right (closed), 90 down (open).
    double chevronAngle() const { return _chevronAngle; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // True while the ring is shown.
    bool showsFocusRing() const { return hasFocus() && _keyboardFocus; }

Q_SIGNALS:
    // Up, Down, Left (from a group's link), Right (on an open header), Home or End.
    void moveRequested(int key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QFont _font() const;

    Kind _kind;
    QString _key;
    QString _icon;
    bool _marked = false;
    bool _expanded = false;
    bool _hovered = false;
    bool _keyboardFocus = false;
    double _chevronAngle = 0;
    QPointer<QVariantAnimation> _chevronTurn;
};
