#include "app/WindowGeometry.h"

#include <QtCore/QDataStream>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>
#include <QtWidgets/QWidget>

#include <algorithm>

namespace {

// What QWidget::saveGeometry() writes first, before its version and the frame.
constexpr quint32 savedGeometryMagic = 0x1D9D0CB;

/** The screen whose free area holds the most of `frame`; null when it lies off every screen. */
const QScreen *screenHolding(const QRect &frame)
{
    const QScreen *holding = nullptr;
    qint64 most = 0;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect shared = screen->availableGeometry().intersected(frame);
        const qint64 area = qint64(shared.width()) * shared.height();
        if (area > most) {
            holding = screen;
            most = area;
        }
    }
    return holding;
}

/** `wanted` fitted for the window into its screen; as it is without one. */
QRect fittedFor(const QWidget &window, const QRect &wanted, const QScreen *screen)
{
    if (!screen)
        return wanted;
    const QSize minimum = window.minimumSize().expandedTo(window.minimumSizeHint());
    return WindowGeometry::fitted(wanted, minimum, screen->availableGeometry(), WindowGeometry::frameMargins(window));
}

} // namespace

void WindowGeometry::restore(QWidget &window, const std::optional<QByteArray> &kept, QSize defaultSize)
{
    window.resize(defaultSize);
    const std::optional<QRect> frame = kept ? keptFrame(*kept) : std::nullopt;
    const QScreen *screen = frame ? screenHolding(*frame) : nullptr;
    if (screen && window.restoreGeometry(*kept)) {
        // A maximised window takes its screen's area as the system gives it.
        if (!(window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            window.setGeometry(fittedFor(window, window.geometry(), screen));
        return;
    }
    screen = window.screen();
    if (!screen)
        return;
    QRect centred({}, defaultSize);
    centred.moveCenter(screen->availableGeometry().center());
    window.setGeometry(fittedFor(window, centred, screen));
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
    const QRect kept = window.geometry();
    const QScreen *screen = window.screen();
    QPoint step;
    QRect placed = kept;
    // Near the screen's edge a step is moved back in, so the next ones go sideways.
    for (qsizetype count = 0; count < others.size() && taken(placed.topLeft()); ++count) {
        step += QPoint(cascadeStep, cascadeStep);
        placed = fittedFor(window, kept.translated(step), screen);
    }
    if (placed != kept)
        window.setGeometry(placed);
}

QRect WindowGeometry::fitted(const QRect &wanted, QSize minimum, const QRect &available, const QMargins &frame)
{
    const QRect room = available.marginsRemoved(frame);
    const QSize size = wanted.size().boundedTo(room.size()).expandedTo(minimum).expandedTo(QSize(1, 1));
    // Larger than the room, it keeps its left edge and title bar in it, where they can be grabbed.
    const int x = std::max(room.left(), std::min(wanted.left(), room.left() + room.width() - size.width()));
    const int y = std::max(room.top(), std::min(wanted.top(), room.top() + room.height() - size.height()));
    return {QPoint(x, y), size};
}

QMargins WindowGeometry::frameMargins(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    // Until the window is mapped the system has not said how large its frame is.
    if (frame == inner)
        return frameAllowance;
    return {inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
            frame.bottom() - inner.bottom()};
}
