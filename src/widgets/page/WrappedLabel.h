#pragma once

#include <QFont>
#include <QLabel>
#include <QMargins>

#include <array>

// A label that wraps its text and keeps its height for the last few widths it was asked about.
// Layouts ask a wrapped label for its height at the same widths many times over while they settle,
// and a plain label lays its whole text out again for each question.
class WrappedLabel : public QLabel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(WrappedLabel)
public:
    explicit WrappedLabel(const QString& text = {}, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

private:
    // What the heights were measured with; any change forgets them.
    struct Measure {
        QString text;
        QFont font;
        QMargins margins;
        int margin = 0;
        int indent = 0;
        bool operator==(const Measure&) const = default;
    };
    Measure _measure() const;

    static constexpr int kWidths = 8;
    mutable Measure _measured;
    mutable std::array<int, kWidths> _widths{};
    mutable std::array<int, kWidths> _heights{};
    mutable int _count = 0;
    mutable int _next = 0;
};
