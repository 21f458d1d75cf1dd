#pragma once

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QVariantAnimation>

// One row of the sidebar menu: a top-level link, a group header (with a chevron) or a link inside
// an open group. It paints itself on the dark panel; its look follows the marks set on it.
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

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QFont _font() const;

    Kind _kind;
    QString _key;
    QString _icon;
    bool _marked = false;
    bool _expanded = false;
    bool _hovered = false;
    double _chevronAngle = 0;
    QPointer<QVariantAnimation> _chevronTurn;
};
