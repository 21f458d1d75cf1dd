#pragma once

#include <QString>

#include <optional>

// Orders the loads of a page whose selection (class, section, dates) can change while a load
// runs. One load runs at a time; a selection chosen meanwhile is remembered and loaded when the
// running one ends; an answer is applied only when it belongs to the selection still chosen.
// A selection whose load brought nothing is not loaded again by itself (only on request).
//
//   if (fetch.request(key)) start(key);              // a user asked, or the selection changed
//   ...
//   const auto end = fetch.finish(key, gotView);
//   if (end.apply) show(view);
//   if (end.next) start(*end.next);
class SelectionFetch final {
public:
    struct End {
        bool apply = false;          // the answer is for the selection still chosen
        std::optional<QString> next; // the selection to load now
    };

    // The selection is now `selection`; answers true when its load should start now (none runs).
    bool request(const QString& selection);
    // The selection changed without asking for a load (an answer for the old one is dropped).
    void choose(const QString& selection) { _wanted = selection; }
    // The load of `selection` ended; `gotResult` is false when it brought nothing.
    End finish(const QString& selection, bool gotResult);

    // True when a load may start by itself for `selection`: none runs and the selection has not
    // just failed to load.
    bool mayAutoLoad(const QString& selection) const;
    bool isRunning() const { return _running.has_value(); }
    const QString& wanted() const { return _wanted; }

private:
    std::optional<QString> _running;
    bool _queued = false;
    QString _wanted;
    std::optional<QString> _failed;
};
