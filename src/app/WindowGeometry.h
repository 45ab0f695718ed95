#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QRect>

#include <optional>

class QWidget;

/**
 * Where a window comes back: at the frame QWidget::saveGeometry() kept when it last closed,
 * unless that frame lies off every screen there is now (a monitor since unplugged); then at its
 * default size, centred. Without a kept frame it has the default size and the system places it,
 * as on a first start.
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
     * `others` stands at its place, so that windows of one kind do not cover each other exactly.
     */
    static void cascade(QWidget &window, const QList<const QWidget *> &others);

    static constexpr int cascadeStep = 28;
};
