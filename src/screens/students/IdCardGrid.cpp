/*
 * Lays out and paints the front and back cards of a list of students. setCards() takes over the
 * records and sets the minimum height for the current width; resizeEvent() corrects that height
 * when a new width changes it. heightForWidth() and paintEvent() work out the same columns and
 * heights separately, so the 720 limit, the gaps and the face ratio must stay the same in both and
 * in pairWidth().
 */
#include "screens/students/IdCardGrid.h"

#include "screens/students/IdCardFace.h"

#include <QPaintEvent>
#include <QPainter>

IdCardGrid::IdCardGrid(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("idCardGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void IdCardGrid::setCards(std::vector<Json> students, Json school, QDateTime now) {
    _students = std::move(students);
    _school = std::move(school);
    _now = std::move(now);
    setMinimumHeight(heightForWidth(width()));
    updateGeometry();
    update();
}

double IdCardGrid::pairWidth(double width) {
    return width >= 720 ? (width - columnGap) / 2 : width;
}

int IdCardGrid::heightForWidth(int width) const {
    if (_students.empty())
        return 0;
    const double pair = pairWidth(width);
    const int columns = width >= 720 ? 2 : 1;
    // At width 880 a pair is (880 - 20) / 2 = 430 wide, a face 430 * 224 / 350 = 275.2 high and a
    // pair 562.4 high. Three students take two rows: 2 * 562.4 + 24 + 0.5, cut to 1149.
    const double faceHeight = pair * IdCardFace::canvasHeight / IdCardFace::canvasWidth;
    const double pairHeight = faceHeight * 2 + faceGap;
    const int rows = (pairCount() + columns - 1) / columns;
    return static_cast<int>(rows * pairHeight + (rows - 1) * rowGap + 0.5);
}

QSize IdCardGrid::sizeHint() const {
    return {880, heightForWidth(880)};
}

void IdCardGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int wanted = heightForWidth(width());
    if (minimumHeight() != wanted)
        setMinimumHeight(wanted);
}

void IdCardGrid::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double pair = pairWidth(width());
    const int columns = width() >= 720 ? 2 : 1;
    const double faceHeight = pair * IdCardFace::canvasHeight / IdCardFace::canvasWidth;
    const double pairHeight = faceHeight * 2 + faceGap;
    const QRectF visible = event->rect();
    // An entry that is not an object is painted from this empty record, so it keeps its place in
    // the grid.
    static const Json empty = Json::object();
    for (int i = 0; i < pairCount(); ++i) {
        const double x = (i % columns) * (pair + columnGap);
        const double y = (i / columns) * (pairHeight + rowGap);
        const QRectF area(x, y, pair, pairHeight);
        if (!area.intersects(visible))
            continue;
        const Json& student = _students[static_cast<std::size_t>(i)].is_object()
                                  ? _students[static_cast<std::size_t>(i)]
                                  : empty;
        IdCardFace::paint(painter, QRectF(x, y, pair, faceHeight), IdCardFace::Side::Front, student, _school,
                          _now);
        IdCardFace::paint(painter, QRectF(x, y + faceHeight + faceGap, pair, faceHeight),
                          IdCardFace::Side::Back, student, _school, _now);
    }
}
