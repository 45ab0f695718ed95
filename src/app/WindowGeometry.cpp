#include "app/WindowGeometry.h"

#include <QtCore/QDataStream>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

// What QWidget::saveGeometry() writes first, before its version and the frame.
constexpr quint32 savedGeometryMagic = 0x1D9D0CB;

bool windowGeometryOnSomeScreen(const QRect &frame)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    return std::any_of(screens.cbegin(), screens.cend(), [&frame](const QScreen *screen) {
        return screen->availableGeometry().intersects(frame);
    });
}

} // namespace

void WindowGeometry::restore(QWidget &window, const std::optional<QByteArray> &kept, QSize defaultSize)
{
    window.resize(defaultSize);
    if (!kept)
        return;
    const std::optional<QRect> frame = keptFrame(*kept);
    if (frame && windowGeometryOnSomeScreen(*frame) && window.restoreGeometry(*kept))
        return;
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect centred({}, defaultSize);
        centred.moveCenter(screen->availableGeometry().center());
        window.move(centred.topLeft());
    }
}

std::optional<QRect> WindowGeometry::keptFrame(const QByteArray &kept)
{
    QDataStream stream(kept);
    stream.setVersion(QDataStream::Qt_4_0);
    quint32 magic = 0;
    quint16 majorVersion = 0;
    quint16 minorVersion = 0;
    QRect frame;
    stream >> magic >> majorVersion >> minorVersion >> frame;
    if (stream.status() != QDataStream::Ok || magic != savedGeometryMagic)
        return std::nullopt;
    return frame;
}

void WindowGeometry::cascade(QWidget &window, const QList<const QWidget *> &others)
{
    const auto taken = [&others](QPoint place) {
        return std::any_of(others.cbegin(), others.cend(),
                           [place](const QWidget *other) { return other->geometry().topLeft() == place; });
    };
    const QPoint kept = window.geometry().topLeft();
    QPoint place = kept;
    for (qsizetype step = 0; step < others.size() && taken(place); ++step)
        place += QPoint(cascadeStep, cascadeStep);
    if (place == kept)
        return;
    // Rather the screen's top left corner than down off its edge.
    if (const QScreen *screen = window.screen()) {
        const QRect available = screen->availableGeometry();
        if (!available.contains(QRect(place, window.size())))
            place = available.topLeft();
    }
    window.setGeometry(QRect(place, window.size()));
}
