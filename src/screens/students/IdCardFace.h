#pragma once

#include "core/json/Json.h"

#include <QDateTime>
#include <QWidget>

class QPainter;

// One face of a student's identity card, painted from the student and school records on a
// 350 × 224 canvas scaled to the widget's width. The front carries the school header, the
// student's initials, details, admission number and validity; the back the school name, the
// instructions, a verification mark and the school's contact lines.
class IdCardFace final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IdCardFace)
public:
    enum class Side { Front, Back };

    static constexpr double canvasWidth = 350;
    static constexpr double canvasHeight = 224;
    // A printed card's size: the canvas is drawn into it.
    static constexpr double cardWidthMm = 85.6;
    static constexpr double cardHeightMm = 54;
    // The smallest text a face draws, in canvas units: at card size it prints at
    // DocumentPrinter::cardSmallestPoints or more.
    static constexpr double smallestPixels = 9;

    IdCardFace(Side side, Json student, Json school, QDateTime now, QWidget* parent = nullptr);

    Side side() const { return _side; }
    // Paints a face into `target` on any device (the screen, a printer page, a PDF).
    static void paint(QPainter& painter, const QRectF& target, Side side, const Json& student,
                      const Json& school, const QDateTime& now);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Side _side;
    Json _student;
    Json _school;
    QDateTime _now;
};
