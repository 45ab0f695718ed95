// Pet photo processing on camera-sized pictures made at start: a 12 MP and a 48 MP JPEG and a
// 48 MP PNG. HeaderRead is picking a file (type and upright size, no decode). Preview is the
// editor's decode at 2048 pixels: targets under 150 ms (12 MP) and 400 ms (48 MP). Render is
// the finished 1600 × 1200 JPEG from a full-frame crop: target under 300 ms. PNG has no
// downscaled decode, so the 48 MP PNG always pays for the full image; its peak memory shows
// in peak_rss_MB when the PNG preview runs alone (--benchmark_filter=PetPhotoPreview/picture:2).
#include "features/pets/photo/PetPhotoCrop.h"
#include "features/pets/photo/PetPhotoRenderer.h"
#include "features/pets/photo/PetPhotoSource.h"

#include <QtCore/QBuffer>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <map>

namespace {

constexpr int petPhotoBenchPreviewSize = 2048;

// A gradient with circles, so the encoder has edges to work on rather than one flat colour.
QByteArray petPhotoBenchPicture(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(200, 120, 60));
    gradient.setColorAt(1, QColor(40, 90, 160));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QPen(Qt::white, 9));
    for (int step = 0; step < 60; ++step)
        painter.drawEllipse(QPoint((step * 7919) % width, (step * 104'729) % height), 40 + step * 9,
                            30 + step * 7);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    writer.write(image);
    return bytes;
}

enum PetPhotoBenchPicture { petPhotoBenchJpeg12, petPhotoBenchJpeg48, petPhotoBenchPng48 };

const PetPhotoSource &petPhotoBenchSource(int picture)
{
    static std::map<int, PetPhotoSource> sources;
    auto found = sources.find(picture);
    if (found == sources.end()) {
        const bool large = picture != petPhotoBenchJpeg12;
        QByteArray bytes = petPhotoBenchPicture(large ? 8000 : 4000, large ? 6000 : 3000,
                                                picture == petPhotoBenchPng48 ? "png" : "jpeg");
        found = sources.emplace(picture, PetPhotoSource(std::move(bytes))).first;
    }
    return found->second;
}

void petPhotoBenchArgs(benchmark::internal::Benchmark *bench)
{
    bench->Arg(petPhotoBenchJpeg12)->Arg(petPhotoBenchJpeg48)->Arg(petPhotoBenchPng48);
    bench->ArgName("picture")->Unit(benchmark::kMillisecond);
}

void PetPhotoHeaderRead(benchmark::State &state)
{
    const QByteArray bytes = petPhotoBenchSource(int(state.range(0))).data();
    for (auto _ : state)
        benchmark::DoNotOptimize(PetPhotoSource(bytes).pixelWidth());
}
BENCHMARK(PetPhotoHeaderRead)->Apply(petPhotoBenchArgs);

void PetPhotoPreview(benchmark::State &state)
{
    const PetPhotoSource &source = petPhotoBenchSource(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(source.orientedImage(petPhotoBenchPreviewSize));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(PetPhotoPreview)->Apply(petPhotoBenchArgs);

void PetPhotoRender(benchmark::State &state)
{
    const PetPhotoSource &source = petPhotoBenchSource(int(state.range(0)));
    const PetPhotoCrop crop = PetPhotoCrop::centred(source.pixelWidth(), source.pixelHeight());
    for (auto _ : state)
        benchmark::DoNotOptimize(PetPhotoRenderer::render(source, crop));
}
BENCHMARK(PetPhotoRender)->Apply(petPhotoBenchArgs);

} // namespace
