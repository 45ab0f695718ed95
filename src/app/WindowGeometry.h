#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QMargins>
#include <QtCore/QRect>

#include <optional>

class QWidget;

/**
 * Where a window comes back: at the frame QWidget::saveGeometry() kept when it last closed,
 * unless that frame lies off every screen there is now (a monitor since unplugged); then, as on
 * a first start, at its default size, centred. Either way it is fitted, title bar included, into
 * the free area of its screen: moved in, and made smaller down to its minimum when it is larger.
 */
class WindowGeometry
{
public:
    WindowGeometry() = delete;

    static void restore(QWidget &window, const std::optional<QByteArray> &kept, QSize defaultSize);
    /** The frame a saveGeometry() document was written with; absent for anything else. */
    static std::optional<QRect> keptFrame(const QByteArray &kept);
    /**
     * Moves the window down and to the right, a title bar's height at a time, while one of
     * `others` stands at its place, so that windows of one kind do not cover each other exactly;
     * at the bottom of the screen it goes on to the right only.
     */
    static void cascade(QWidget &window, const QList<const QWidget *> &others);

    /**
     * The geometry, without frame, nearest to `wanted` whose frame lies in `available`: as large
     * as wanted where that fits, else as large as fits but never below `minimum`, and moved in.
     * A window larger than the area at its minimum keeps its top left corner, title bar, in it.
     */
    static QRect fitted(const QRect &wanted, QSize minimum, const QRect &available, const QMargins &frame);
    /** The window's frame once the system has drawn one; before that, room for a title bar and borders. */
    static QMargins frameMargins(const QWidget &window);

    static constexpr int cascadeStep = 28;
    static constexpr QMargins frameAllowance{8, 40, 8, 8};
};
