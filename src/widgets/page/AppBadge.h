#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

// Flags that force a badge's colour family.
struct AppBadgeFlags {
    bool isSuccess = false;
    bool isDanger = false;
    bool isWarning = false;
    bool isInfo = false;
};

// A status pill: the text upper-cased on a rounded background whose colours follow the text or
// a forcing flag.
class AppBadge final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppBadge)

public:
    enum class Family { Success, Danger, Warning, Info, Neutral };

    struct Colors {
        QColor background;
        QColor foreground;
    };

    explicit AppBadge(const QString& text, AppBadgeFlags flags = {}, QWidget* parent = nullptr);

    QString text() const { return _text; }
    QString shownText() const { return _text.toUpper(); }
    Family family() const { return familyFor(_text, _flags); }
    void setText(const QString& text);
    void setFlags(AppBadgeFlags flags);

    // The colour family of a text and flags; the first rule that holds decides.
    static Family familyFor(const QString& text, AppBadgeFlags flags = {});
    static Colors colors(Family family);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString _text;
    AppBadgeFlags _flags;
};
