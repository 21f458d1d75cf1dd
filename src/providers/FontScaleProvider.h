#pragma once

#include <QObject>

// The user's own font scale, 1.0 being the normal size. It changes in steps of 0.05 within 0.8
// and 1.3, is kept in the preferences (so it survives restarts) and notifies through changed()
// after every change.
class FontScaleProvider final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FontScaleProvider)

public:
    static constexpr double kMinModifier = 0.8;
    static constexpr double kMaxModifier = 1.3;
    static constexpr double kStep = 0.05;

    // Starts from the stored scale (1.0 when none is stored), used as stored even outside the
    // bounds. LocalStorage must be open.
    explicit FontScaleProvider(QObject* parent = nullptr);

    double fontScaleModifier() const { return _fontScaleModifier; }
    // The scale in percent, rounded half away from zero (1.1500000000000001 -> 115).
    int percentage() const;

    // One step up; nothing (and no notification) at 1.3 or above.
    void increaseFont();
    // One step down; nothing (and no notification) at 0.8 or below.
    void decreaseFont();
    // Back to 1.0; always notifies.
    void resetFont();

    // The text scale of the application: scale step of the window width × the user's
    // modifier, kept within 0.7 and 1.45.
    static double textScale(double windowWidth, double modifier);

Q_SIGNALS:
    void changed();

private:
    void _apply(double value);

    double _fontScaleModifier = 1.0;
};
