#pragma once

#include <QString>

#include <functional>

class ElidedLabel;
class QFont;
class QFrame;
class QLabel;
class QObject;
class QPushButton;
class QWidget;

// Small builders for the bodies of module pages: plain-text labels, page buttons, cards and a
// caption above a control. Colours are AppTheme token names ("slate600"), so each page keeps its own.
namespace PageParts {

// A plain-text label in the theme font, in the colour of `colorToken`, with no background or border,
// named `name` when one is given.
QLabel* plainLabel(const QString& text, double size, int weight, const QString& colorToken,
                   const QString& name = {});
QLabel* plainLabel(const QString& text, const QFont& font, const QString& colorToken,
                   const QString& name = {});
// The same label, wrapping its text.
QLabel* wrappedLabel(const QString& text, double size, int weight, const QString& colorToken,
                     const QString& name = {});
// A one-line label that cuts its text with an ellipsis when the room runs out.
ElidedLabel* elidedLabel(const QString& text, double size, int weight, const QString& colorToken,
                         const QString& name = {});
ElidedLabel* elidedLabel(const QString& text, const QFont& font, const QString& colorToken,
                         const QString& name = {});

enum class ButtonLook { Outlined, OutlinedGreen, OutlinedRed, Filled, Text };

// How a page sizes its buttons: the vertical padding of an outlined button (a filled one has one
// pixel more), and whether a disabled outlined button greys its text.
struct ButtonMetrics {
    int padding = 8;
    bool greyWhenDisabled = true;
};

// A button named `name` in the theme font (13, semi-bold) with a pointing cursor; `icon` (a Material
// icon name, none when empty) takes the colour of the text.
QPushButton* button(const QString& name, const QString& text, const QString& icon, ButtonLook look,
                    ButtonMetrics metrics);
// Gives a button made by button() another look (its icon keeps its colour).
void setButtonLook(QPushButton* button, ButtonLook look, ButtonMetrics metrics);

// Styles `frame` as the card named `name`: the `background`, a 1-pixel `border`, corners rounded by
// 12 pixels and, when `bar` is set, a 4-pixel bar of that colour at its left.
void styleCard(QFrame* frame, const QString& name, const QString& background, const QString& border,
               const QString& bar = {});
QFrame* card(const QString& name, const QString& background, const QString& border, const QString& bar = {});
// The page card: white with a light border (and, with `bar`, the bar at its left).
QFrame* whiteCard(const QString& name, const QString& bar = {});
void styleWhiteCard(QFrame* frame, const QString& name, const QString& bar = {});

// A caption (12, semi-bold, slate600) above `control`; with `required`, a red "*" follows it.
QWidget* labelled(const QString& caption, QWidget* control, bool required = false);

// Runs `step` on `context` once the event loop has turned twice: a page's parts below the fold are
// built after its first frame.
void afterNextFrame(QObject* context, std::function<void()> step);

} // namespace PageParts
