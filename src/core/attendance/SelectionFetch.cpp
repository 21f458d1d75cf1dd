/*
 * Keeps at most one load running and decides what follows it. Each load started after request, or
 * handed out by finish, must end in one finish call, since _running blocks further loads until
 * then.
 */
#include "core/attendance/SelectionFetch.h"

bool SelectionFetch::request(const QString& selection) {
    _wanted = selection;
    if (_failed == selection)
        _failed.reset();
    if (_running) {
        _queued = true;
        return false;
    }
    _running = selection;
    return true;
}

SelectionFetch::End SelectionFetch::finish(const QString& selection, bool gotResult) {
    End end;
    end.apply = selection == _wanted;
    if (end.apply && !gotResult)
        _failed = selection;
    _running.reset();
    const bool queued = _queued;
    _queued = false;
    // A repeated request for the selection just loaded starts nothing.
    if (queued && _wanted != selection) {
        _running = _wanted;
        end.next = _wanted;
    }
    return end;
}

bool SelectionFetch::mayAutoLoad(const QString& selection) const {
    return !_running && _failed != selection;
}
