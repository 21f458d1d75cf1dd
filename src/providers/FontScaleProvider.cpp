/*
 * Holds the current font scale in memory and passes every step and reset through one method that
 * updates it, stores it and then notifies.
 */
#include "providers/FontScaleProvider.h"

#include "core/storage/LocalStorage.h"
#include "core/utils/Responsive.h"

#include <algorithm>
#include <cmath>

FontScaleProvider::FontScaleProvider(QObject* parent)
    : QObject(parent)
    , _fontScaleModifier(LocalStorage::getFontScaleModifier()) {}

int FontScaleProvider::percentage() const {
    return int(std::lround(_fontScaleModifier * 100));
}

void FontScaleProvider::increaseFont() {
    // A step that would overshoot lands on the bound: 1.28 goes to 1.3, not 1.33, and the next
    // call does nothing.
    if (_fontScaleModifier < kMaxModifier)
        _apply(std::clamp(_fontScaleModifier + kStep, kMinModifier, kMaxModifier));
}

void FontScaleProvider::decreaseFont() {
    if (_fontScaleModifier > kMinModifier)
        _apply(std::clamp(_fontScaleModifier - kStep, kMinModifier, kMaxModifier));
}

void FontScaleProvider::resetFont() {
    _apply(1.0);
}

double FontScaleProvider::textScale(double windowWidth, double modifier) {
    // The product is bounded, not each factor: a width step of 1.2 with modifier 1.3 would give
    // 1.56, cut to 1.45.
    return std::clamp(Responsive::scaleStep(windowWidth) * modifier, 0.7, 1.45);
}

void FontScaleProvider::_apply(double value) {
    _fontScaleModifier = value;
    // A failed write is not reported: the new scale stays in force for this run.
    LocalStorage::setFontScaleModifier(value);
    Q_EMIT changed();
}
