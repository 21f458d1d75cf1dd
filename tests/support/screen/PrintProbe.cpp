/*
 * Records the text painted on a PDF writer instead of rendering it. A painter gets the engine from
 * paintEngine(); updateState() keeps the current transform, and drawTextItem() uses it to store
 * each text with its paper size and page. The queries then search that list.
 */
#include "support/screen/PrintProbe.h"

#include <QFont>

#include <algorithm>
#include <cmath>

PrintProbe::PrintProbe()
    : QPdfWriter(&_buffer)
    , _engine(*this) {
    setPageSize(QPageSize(QPageSize::A4));
}

bool PrintProbe::newPage() {
    // Counting starts at 1, so the first call makes 2 the page of the texts drawn after it.
    ++_pages;
    return true;
}

const PrintProbe::Text* PrintProbe::smallest() const {
    const Text* found = nullptr;
    for (const Text& t : _engine.texts) {
        // The first of equally small texts wins. The pointer leads into the engine's vector, so
        // drawing more text can invalidate it.
        if (readable(t.text) && (!found || t.points < found->points))
            found = &t;
    }
    return found;
}

bool PrintProbe::readable(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool PrintProbe::drewWhole(const QString& word) const {
    return std::any_of(_engine.texts.cbegin(), _engine.texts.cend(),
                       [&word](const Text& t) { return t.text.contains(word); });
}

int PrintProbe::countOn(int page, const QString& text) const {
    return static_cast<int>(std::count_if(_engine.texts.cbegin(), _engine.texts.cend(),
                                          [&](const Text& t) { return t.page == page && t.text == text; }));
}

PrintProbe::Engine::Engine(const PrintProbe& device)
    : QPaintEngine(AllFeatures)
    , _device(device) {}

void PrintProbe::Engine::updateState(const QPaintEngineState& state) {
    if (state.state() & DirtyTransform)
        _transform = state.transform();
}

void PrintProbe::Engine::drawTextItem(const QPointF&, const QTextItem& item) {
    const QFont font = item.font();
    const double dpi = _device.logicalDpiY();
    const double devicePixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * dpi / 72.0;
    // The determinant scales areas, so its root scales lengths: 12 pt at 1200 dpi is 200 pixels,
    // and a painter scaled by 0.5 both ways makes that 6 pt.
    const double scale = std::sqrt(std::abs(_transform.determinant()));
    texts.push_back({item.text(), devicePixels * scale * 72.0 / dpi,
                     (font.styleStrategy() & QFont::PreferNoShaping) == 0, _device.pages()});
}
