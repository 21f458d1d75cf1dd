// A 5000 x 5000 payment-proof picture loaded into the proof frame from a local server: the longest
// time the window's event loop is held while it loads and is shown. Each figure is the min and median
// of several runs; the baseline, measured in the same run, decodes the same bytes whole on the UI
// thread, as a plain load would.
#include "BenchTiming.h"
#include "BlockMeter.h"
#include "support/FakeSchoolServer.h"
#include "widgets/page/RemoteImageLabel.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QUrl>

#include <cstdio>
#include <vector>

namespace {

constexpr int kSide = 5000;
constexpr int kRuns = 5;
constexpr double kTargetMs = 100.0;

QByteArray jpegOf(int side) {
    QImage image(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < side; ++x)
            line[x] = qRgb(x % 256, y % 256, (x ^ y) % 256);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QByteArray bytes = jpegOf(kSide);
    FakeSchoolServer server;
    server.on("GET", "/storage/proof.jpg", ScriptedResponse::raw(200, bytes, "image/jpeg"));
    const QUrl url(server.url() + QStringLiteral("/storage/proof.jpg"));
    std::printf("%d x %d JPEG of %lld kB; %d runs each\n", kSide, kSide,
                static_cast<long long>(bytes.size() / 1024), kRuns);

    const bench::Figures base = bench::measureCalls(kRuns, [&] {
        QImage image;
        image.loadFromData(bytes);
    });
    bench::printFigure("baseline: decode whole on the UI thread", base);

    std::vector<double> held;
    QSize shown;
    for (int i = 0; i < kRuns; ++i) {
        RemoteImageLabel label(QStringLiteral("Screenshot Proof Archive"), 240);
        label.resize(600, 240);
        label.show();
        QSignalSpy done(&label, &RemoteImageLabel::finished);
        bench::BlockMeter meter;
        meter.start();
        label.load(url, 64LL * 1024 * 1024);
        if (!bench::waitUntil([&] { return !done.isEmpty(); }, 30000)) {
            std::printf("the picture did not load\n");
            return 1;
        }
        label.repaint();
        held.push_back(meter.stopMs());
        shown = label.imageSize();
    }
    const bench::Figures load = bench::figuresOf(held);
    std::printf("decoded as %d x %d\n", shown.width(), shown.height());
    bench::printFigure("longest UI block while the proof loads", load, &base, kTargetMs);
    return 0;
}
