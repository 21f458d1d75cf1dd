#pragma once

#include "core/json/Json.h"

#include <QDateTime>
#include <QWidget>

#include <vector>

// The card pairs of the bulk ID cards sheet (front above back), two to a row from a width of 720,
// else one; painted directly, only the pairs in view.
class IdCardGrid final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(IdCardGrid)
public:
    static constexpr int columnGap = 20;
    static constexpr int rowGap = 24;
    static constexpr int faceGap = 12;

    explicit IdCardGrid(QWidget* parent = nullptr);

    void setCards(std::vector<Json> students, Json school, QDateTime now);
    int pairCount() const { return static_cast<int>(_students.size()); }
    // The width of one pair at a grid width.
    static double pairWidth(double width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    std::vector<Json> _students;
    Json _school;
    QDateTime _now;
};
