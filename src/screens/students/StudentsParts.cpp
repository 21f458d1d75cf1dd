/*
 * Spreads queued work over frames, one step per context and frame, and makes page buttons through
 * the shared kit. The queue is a child of its context, found again by object name, so steps still
 * waiting go away with the context.
 */
#include "screens/students/StudentsParts.h"

#include "theme/AppTheme.h"
#include "widgets/page/PageParts.h"

#include <deque>
#include <utility>

namespace {

// The steps a context runs one a frame; a child of the context, found by its name.
class FrameSteps final : public QObject {
public:
    explicit FrameSteps(QObject* context)
        : QObject(context) {
        setObjectName(QStringLiteral("studentsFrameSteps"));
    }
    void add(std::function<void()> step) {
        _steps.push_back(std::move(step));
        if (!_running)
            _next();
    }

private:
    void _next() {
        _running = true;
        PageParts::afterNextFrame(this, [this] {
            std::function<void()> step = std::move(_steps.front());
            _steps.pop_front();
            // The next frame is asked for before the step runs, so a step that adds another finds
            // _running correct. Nothing here is touched after step(), which may delete the
            // context.
            if (_steps.empty())
                _running = false;
            else
                _next();
            step();
        });
    }

    std::deque<std::function<void()>> _steps;
    bool _running = false;
};

} // namespace

namespace StudentsParts {

void oneStepPerFrame(QObject* context, std::function<void()> step) {
    // The cast relies on no other direct child having this name.
    auto* steps = static_cast<FrameSteps*>(
        context->findChild<QObject*>(QStringLiteral("studentsFrameSteps"), Qt::FindDirectChildrenOnly));
    if (!steps)
        steps = new FrameSteps(context);
    steps->add(std::move(step));
}

QPushButton* makeButton(const QString& name, const QString& text, const QString& icon, ButtonLook look) {
    return PageParts::button(name, text, icon, look, {9, false});
}

} // namespace StudentsParts
