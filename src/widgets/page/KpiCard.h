#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

class QLabel;

// A small key-figure card: an icon tile, the label in upper case, the value and a caption. Texts
// are plain; the label and the value stay on one line, the caption wraps.
class KpiCard final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(KpiCard)
public:
    KpiCard(const QString& icon, const QColor& iconBackground, const QColor& iconColor, const QString& label,
            QWidget* parent = nullptr);

    void setValue(const QString& value, const QString& caption);
    QString label() const;
    QString value() const;
    QString caption() const;

private:
    QLabel* _label = nullptr;
    QLabel* _value = nullptr;
    QLabel* _caption = nullptr;
};
