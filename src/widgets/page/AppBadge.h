#pragma once

#include "core/utils/Tone.h"

#include <QString>
#include <QWidget>

#include <optional>

// A status badge: the text upper-cased on a rounded pill in a tone's pill colours (StatusPill's), the
// tone given or else the one its text names.
class AppBadge final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AppBadge)

public:
    explicit AppBadge(const QString& text, std::optional<Tone> tone = std::nullopt,
                      QWidget* parent = nullptr);

    QString text() const { return _text; }
    QString shownText() const { return _text.toUpper(); }
    Tone tone() const { return _tone.value_or(toneFor(_text)); }
    void setText(const QString& text);
    void setTone(std::optional<Tone> tone);

    // The tone a status text takes when none is given (any case, untrimmed): active, present, paid
    // green; inactive, absent, unpaid, overdue red; half day, pending, partial orange; leave, late
    // blue; anything else neutral.
    static Tone toneFor(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString _text;
    std::optional<Tone> _tone;
};
