#pragma once

#include <QtWidgets/QLabel>

#include <array>

/**
 * A plain text that wraps, remembering its height per width: a layout pass asks several
 * times, and QLabel lays the whole text out anew for each question. Margin and indent, which
 * QLabel changes without an event, are set before the first layout.
 */
class WrappingLabel : public QLabel
{
    Q_OBJECT

public:
    explicit WrappingLabel(const QString &text = {}, QWidget *parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;

private:
    struct Measured
    {
        int width = -1;
        int height = 0;
    };
    mutable QString m_measuredText;
    mutable std::array<Measured, 4> m_measured;
    mutable std::size_t m_nextMeasured = 0;
};
