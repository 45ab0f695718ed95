// The photo store while the user opens 500 pet cards in turn, each pet with a 1600 × 1200 photo
// on the server: the time per card until its photo shows, and the decoded images the store
// still holds afterwards (target: at most 64 MB).
#include "features/pets/photo/PetPhotoEngine.h"
#include "features/pets/photo/PetPhotoStore.h"
#include "engine/client/PetPhotoService.h"

#include <QtCore/QBuffer>
#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtGui/QImageWriter>
#include <QtGui/QPainter>

#include <benchmark/benchmark.h>

namespace {

// Stands in for the server: every pet gets the same JPEG from memory, so no network time enters
// the figures. Uploads and removals do nothing and never call back.
class PetPhotoStoreBenchService : public PetPhotoService
{
public:
    explicit PetPhotoStoreBenchService(QByteArray jpeg) : m_jpeg(std::move(jpeg)) {}

    Handle fetch(const QUuid &, const std::optional<QString> &,
                 std::function<void(Result<PetPhotoFetch>)> done) const override
    {
        // The callback runs before fetch returns, so there is no request left to hand back and the
        // handle is null.
        done(PetPhotoFetch{PetPhotoFetch::Kind::photo, m_jpeg, QStringLiteral("\"1\"")});
        return nullptr;
    }
    Handle upload(const QUuid &, const QByteArray &, std::function<void(Result<std::optional<QString>>)>) const override
    {
        return nullptr;
    }
    Handle remove(const QUuid &, std::function<void(Result<bool>)>) const override { return nullptr; }

private:
    QByteArray m_jpeg;
};

// Presents a configured server that offers pet photos, and hands out one shared service on each
// call.
class PetPhotoStoreBenchEngine : public PetPhotoEngine
{
public:
    explicit PetPhotoStoreBenchEngine(QByteArray jpeg)
        : m_service(std::make_shared<PetPhotoStoreBenchService>(std::move(jpeg)))
    {
    }
    bool isConfigured() const override { return true; }
    std::optional<int> serverProtocolVersion() const override { return 3; }
    QSet<QString> serverFeatures() const override { return {QStringLiteral("petPhotos")}; }
    std::shared_ptr<const PetPhotoService> photoClient() const override { return m_service; }

private:
    std::shared_ptr<PetPhotoStoreBenchService> m_service;
};

QByteArray petPhotoStoreBenchJpeg()
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(200, 120, 60));
    painter.setPen(QPen(Qt::white, 9));
    // The factors scatter the circles and the remainders keep their centres inside the picture:
    // step 1 lands at (1519, 329) with radii 49 and 37.
    for (int step = 0; step < 40; ++step)
        painter.drawEllipse(QPoint((step * 7919) % 1600, (step * 104'729) % 1200), 40 + step * 9, 30 + step * 7);
    // Painting has to end before the image is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpeg").write(image);
    return bytes;
}

void PetPhotoStoreOpenCards(benchmark::State &state)
{
    const int cards = int(state.range(0));
    PetPhotoStoreBenchEngine engine(petPhotoStoreBenchJpeg());
    qint64 held = 0;
    QElapsedTimer elapsed;
    for (auto _ : state) {
        elapsed.start();
        // A new directory and a new store per iteration leave nothing cached from the one before.
        // The directory is declared first, so it outlives the store that uses it.
        QTemporaryDir cache;
        PetPhotoStore store(engine, cache.path());
        QList<QUuid> pets;
        for (int card = 0; card < cards; ++card) {
            // A fresh id per card means that no card can be answered from a photo loaded earlier.
            const QUuid pet = QUuid::createUuid();
            pets.append(pet);
            store.load(pet);
            // Waits for events without spinning, and ends only when the store reports a photo for
            // this pet.
            while (!store.state(pet).isPhoto())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        state.PauseTiming();
        held = 0;
        // Asks for every pet again, as the store may have dropped earlier images; a null image
        // adds 0 bytes. At 4 bytes a pixel one photo takes 7,680,000 bytes, about 7.3 MB, so all
        // 500 would need some 3,660 MB.
        for (const QUuid &pet : pets)
            held += store.state(pet).image().image.sizeInBytes();
        state.ResumeTiming();
    }
    state.counters["held_MB"] = double(held) / (1024.0 * 1024.0);
    // The wall time since the last iteration began, shared among the cards: 1,000 ms over 500
    // cards gives 2.
    state.counters["per_card_ms"] = double(elapsed.elapsed()) / cards;
}
BENCHMARK(PetPhotoStoreOpenCards)->Arg(500)->ArgName("cards")->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
