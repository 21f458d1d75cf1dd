#pragma once

#include <QString>

#include <string_view>

// Texts from records, the server or a file made fit to show: a bounded excerpt for notices, dialogs
// and tooltips (a message of megabytes would hold the window while it is laid out), and a single
// line whose direction marks cannot reorder the text around it.
class DisplayText final {
public:
    DisplayText() = delete;

    // A notice or a dialog's message.
    static constexpr qsizetype noticeChars = 500;
    static constexpr int noticeLines = 8;
    // A dialog's title or subtitle (the header does not scroll: it must leave room for the rest).
    static constexpr qsizetype headingChars = 300;
    static constexpr int headingLines = 3;
    // A dialog's message or question.
    static constexpr qsizetype messageChars = 2000;
    static constexpr int messageLines = 24;
    // A tooltip.
    static constexpr qsizetype tipChars = 1000;
    static constexpr int tipLines = 16;
    // A table cell shows one line, cut long before this.
    static constexpr qsizetype cellChars = 1000;

    // The start of `text`: at most `maxChars` characters and `maxLines` lines, ended by "…" when
    // cut (never inside a surrogate pair). Only the part kept is read, so a huge text costs nothing.
    static QString excerpt(const QString& text, qsizetype maxChars, int maxLines);
    // A notice or a dialog's message is also contained(): no text put into it can reorder the rest.
    static QString notice(const QString& text) { return contained(excerpt(text, noticeChars, noticeLines)); }
    static QString heading(const QString& text) { return excerpt(text, headingChars, headingLines); }
    static QString message(const QString& text) {
        return contained(excerpt(text, messageChars, messageLines));
    }
    static QString tip(const QString& text) { return excerpt(text, tipChars, tipLines); }

    // `text` on one line: line breaks, tabs and other control characters become spaces, and a text
    // holding direction marks, embeddings, overrides or isolates is wrapped as an isolate of its
    // own (U+2068 … U+2069, with its own isolates balanced), so that it never reorders what is
    // shown beside it. A text with none of these is answered unchanged.
    static QString oneLine(const QString& text);
    // `text` as a label shows it: a text holding direction controls is wrapped as an isolate of its
    // own (as by oneLine, line breaks kept) and its overrides act as embeddings, so that its letters
    // keep their own order ("evil" is never drawn "live") and nothing beside it is reordered. A
    // text with none of these is answered unchanged.
    static QString isolated(const QString& text);
    // A text made of the client's words and texts put into them (names, the server's reasons), as
    // a notice shows it: the isolates it holds whole (an isolated() text) are kept, and every other
    // direction control (an embedding, override or isolate left open, or a stray closing one) is
    // left out, so that nothing put into the text reorders the words after it. A text with none of
    // these is answered unchanged.
    static QString contained(const QString& text);
    // `text` with a break opportunity (a zero-width space) after every `chunk` characters of a run
    // without one, so that a wrapped label can break a long word instead of growing with it.
    static QString breakable(const QString& text, int chunk = kBreakChunk);
    // The start of a UTF-8 text as a table cell holds it: at most cellChars + 1 characters (one
    // more than a cell shows, so that a cut text still reads as cut). Only that part is converted.
    static QString cellText(std::string_view utf8);
    // The same for a text already converted.
    static QString cellText(const QString& text);
    static constexpr int kBreakChunk = 16;
};
