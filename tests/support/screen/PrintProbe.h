#pragma once

#include <QBuffer>
#include <QPaintEngine>
#include <QPdfWriter>
#include <QString>
#include <QTransform>

#include <vector>

// A PDF-sized page that keeps every text drawn on it with its size on paper, for tests of printed
// documents. It draws nothing: its engine only records.
class PrintProbe final : public QPdfWriter {
public:
    struct Text {
        QString text;
        double points = 0;  // the text's size on paper
        bool shaped = true; // drawn with ligatures and other shaping
        int page = 1;       // the page it was drawn on, from 1
    };

    PrintProbe();

    const std::vector<Text>& texts() const { return _engine.texts; }
    int pages() const { return _pages; }
    // The smallest size on paper of a text that shows a letter or digit (0 when none was drawn),
    // and that text.
    const Text* smallest() const;
    // Whether a text shows a letter or digit (an icon's glyph does not).
    static bool readable(const QString& text);
    // Whether `word` was drawn whole in one text (not broken over two lines).
    bool drewWhole(const QString& word) const;
    // How many texts drawn on `page` are exactly `text`.
    int countOn(int page, const QString& text) const;

    bool newPage() override;
    QPaintEngine* paintEngine() const override { return &_engine; }

private:
    class Engine final : public QPaintEngine {
    public:
        explicit Engine(const PrintProbe& device);
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState& state) override;
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        // Shapes are not recorded (the base class would turn each into another, endlessly).
        void drawRects(const QRectF*, int) override {}
        void drawLines(const QLineF*, int) override {}
        void drawEllipse(const QRectF&) override {}
        void drawPath(const QPainterPath&) override {}
        void drawPoints(const QPointF*, int) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
        void drawTextItem(const QPointF& p, const QTextItem& item) override;
        Type type() const override { return User; }

        std::vector<Text> texts;

    private:
        const PrintProbe& _device;
        QTransform _transform;
    };

    QBuffer _buffer;
    mutable Engine _engine;
    int _pages = 1;
};
