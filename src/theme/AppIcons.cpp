/*
 * Turns icon names into drawn glyphs. A shared record holds the icon font's family and a table
 * from name to character, filled on first need and emptied again when the source paths change. A
 * lookup tries that font and table first, then a small set of plain symbols, and an empty result
 * means that nothing is drawn. Icons and label marks keep the name, not the character, and resolve
 * it at every paint, so they pick up new sources when next repainted.
 */
#include "theme/AppIcons.h"

#include "theme/AppTheme.h"

#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QIconEngine>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>

namespace {

struct IconSource {
    QString fontPath = QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/"
                                      "MaterialIcons-Regular.ttf");
    QString codepointsPath =
        QStringLiteral("/usr/share/fonts-material-design-icons-iconfont/scss/_variables.scss");
    // Means that loading was tried, not that it worked: family and codepoints can still be empty.
    bool loaded = false;
    QString family;
    QHash<QString, QChar> codepoints;
};

IconSource& source() {
    static IconSource s;
    return s;
}

void ensureLoaded() {
    IconSource& s = source();
    if (s.loaded) {
        return;
    }
    // Set before the attempt, so a missing font or list is not looked for again at every paint;
    // only setSources() clears it.
    s.loaded = true;
    const int id = QFontDatabase::addApplicationFont(s.fontPath);
    if (id >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty()) {
            s.family = families.first();
        }
    }
    QFile file(s.codepointsPath);
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    // Lines look like:  "edit": e3c9,  (also accepts the plain "name e3c9" list format).
    static const QRegularExpression entry(
        QStringLiteral("^\\s*\"?([a-z0-9_]+)\"?\\s*:?\\s+([0-9a-fA-F]{4,5})"));
    // The line "edit": e3c9, gives the name edit and the hex digits e3c9. Lines that do not match
    // are skipped, and a repeated name keeps its last code.
    while (!file.atEnd()) {
        const QString lineText = QString::fromUtf8(file.readLine());
        const auto m = entry.match(lineText);
        if (!m.hasMatch()) {
            continue;
        }
        bool ok = false;
        const uint code = m.captured(2).toUInt(&ok, 16);
        // A QChar holds one 16-bit unit, so a five-digit code such as 1f600 is left out rather
        // than cut short.
        if (ok && code <= 0xFFFF) {
            s.codepoints.insert(m.captured(1), QChar(static_cast<char16_t>(code)));
        }
    }
}

QString fallbackGlyph(const QString& name) {
    static const QHash<QString, QString> symbols{
        {QStringLiteral("close"), QStringLiteral("\u2715")},
        {QStringLiteral("add"), QStringLiteral("+")},
        {QStringLiteral("search"), QStringLiteral("\u2315")},
        {QStringLiteral("edit"), QStringLiteral("\u270E")},
        {QStringLiteral("check"), QStringLiteral("\u2713")},
        {QStringLiteral("arrow_drop_down"), QStringLiteral("\u25BE")},
        {QStringLiteral("warning"), QStringLiteral("!")},
        {QStringLiteral("info"), QStringLiteral("i")},
        {QStringLiteral("download"), QStringLiteral("\u2193")},
        {QStringLiteral("upload"), QStringLiteral("\u2191")},
        {QStringLiteral("delete"), QStringLiteral("\u2716")},
        {QStringLiteral("visibility"), QStringLiteral("\u25C9")},
    };
    return symbols.value(name);
}

// Both parts are needed: with the font but without its list, or for a name the list lacks, the
// callers take the plain symbol and the theme font.
bool usesIconFont(const QString& name) {
    ensureLoaded();
    return !source().family.isEmpty() && source().codepoints.contains(name);
}

class GlyphIconEngine final : public QIconEngine {
public:
    GlyphIconEngine(QString name, QColor color)
        : _name(std::move(name))
        , _color(std::move(color)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        QColor c = _color;
        // A disabled icon keeps its hue at 40% of its opacity: alpha 0.5 becomes 0.2.
        if (mode == QIcon::Disabled) {
            c.setAlphaF(c.alphaF() * 0.4);
        }
        // The smaller side sets the size: in a 24 by 16 rectangle the glyph gets 16 pixels.
        AppIcons::paint(*painter, rect, _name, c, qMin(rect.width(), rect.height()));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pm(size);
        // A new pixmap's content is undefined until filled, and the glyph covers only part of it.
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        paint(&p, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    QIconEngine* clone() const override { return new GlyphIconEngine(_name, _color); }

private:
    QString _name;
    QColor _color;
};

// The icon in front of a label's text: it fills the label's left margin and paints in the
// label's own text colour, so a style sheet that recolours the label recolours the icon too.
class LeadingIcon final : public QWidget {
public:
    explicit LeadingIcon(QLabel* label)
        : QWidget(label)
        , _label(label) {
        // setIconText() finds the icon again by this name.
        setObjectName(QStringLiteral("leadingIcon"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        label->installEventFilter(this);
    }

    void setName(const QString& name) {
        _name = name;
        update();
    }
    // The icon's square side: a little larger than the text.
    int side() const { return qRound(_label->fontMetrics().height() * 1.05); }
    static constexpr int gap = 4;

    void place() {
        const int s = side();
        // For a label 40 high and a side of 21 the icon sits at y = 9, and the text starts 25 from
        // the left.
        setGeometry(0, (_label->height() - s) / 2, s, s);
        _label->setContentsMargins(s + gap, 0, 0, 0);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _label && (event->type() == QEvent::Resize || event->type() == QEvent::FontChange ||
                                  event->type() == QEvent::StyleChange))
            place();
        // The event is only watched: returning true would keep it from the label.
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        AppIcons::paint(painter, rect(), _name, _label->palette().color(_label->foregroundRole()), height());
    }

private:
    QLabel* _label;
    QString _name;
};

} // namespace

void AppIcons::setIconText(QLabel* label, const QString& name, const QString& text) {
    if (!label)
        return;
    // LeadingIcon declares no Q_OBJECT, so the search goes by QWidget and object name; the cast
    // holds only while no other direct child of the label is called leadingIcon.
    auto* icon = static_cast<LeadingIcon*>(
        label->findChild<QWidget*>(QStringLiteral("leadingIcon"), Qt::FindDirectChildrenOnly));
    label->setProperty("leadingIcon", name);
    label->setText(text);
    if (name.isEmpty() || glyph(name).isEmpty()) {
        if (icon) {
            delete icon; // first: it sets the margin again on the label's resize events
            label->setContentsMargins(0, 0, 0, 0);
        }
        return;
    }
    if (!icon)
        icon = new LeadingIcon(label);
    icon->setName(name);
    icon->place();
    // A child added to a label that is already visible stays hidden until shown.
    icon->show();
}

void AppIcons::setSources(const QString& fontPath, const QString& codepointsPath) {
    IconSource& s = source();
    s.fontPath = fontPath;
    s.codepointsPath = codepointsPath;
    s.loaded = false;
    s.family.clear();
    s.codepoints.clear();
}

bool AppIcons::available() {
    ensureLoaded();
    return !source().family.isEmpty() && !source().codepoints.isEmpty();
}

QString AppIcons::glyph(const QString& name) {
    if (usesIconFont(name)) {
        return QString(source().codepoints.value(name));
    }
    return fallbackGlyph(name);
}

QFont AppIcons::font(double pixelSize) {
    ensureLoaded();
    QFont f = source().family.isEmpty() ? AppTheme::font(pixelSize) : QFont(source().family);
    // Sets the size outright, which also undoes the text scale that AppTheme::font() applies to
    // the fallback font.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QIcon AppIcons::icon(const QString& name, const QColor& color) {
    if (glyph(name).isEmpty()) {
        return {};
    }
    return QIcon(new GlyphIconEngine(name, color));
}

void AppIcons::paint(QPainter& painter, const QRectF& rect, const QString& name, const QColor& color,
                     double pixelSize) {
    const QString g = glyph(name);
    if (g.isEmpty()) {
        return;
    }
    painter.save();
    QFont f = usesIconFont(name) ? font(pixelSize) : AppTheme::font(pixelSize * 0.8, QFont::Bold);
    if (!usesIconFont(name)) {
        // Replaces the size from AppTheme::font(), which includes the text scale, so a plain
        // symbol keeps to the size asked for: 20 gives 16 pixels at any scale.
        f.setPixelSize(qMax(1, qRound(pixelSize * 0.8)));
    }
    painter.setFont(f);
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, g);
    painter.restore();
}
