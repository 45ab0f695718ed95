#pragma once

#include "domain/tags/AppliedTag.h"

#include <QtWidgets/QWidget>

class QPainter;

/**
 * One applied tag as a small capsule tinted in its colour: symbol, name and, when archived, an
 * archive mark. Drawn as one piece, so screen readers hear only its help text.
 */
class TagChip : public QWidget
{
    Q_OBJECT

public:
    /** compact: smaller symbol and text, for list rows. */
    TagChip(const AppliedTag &tag, bool compact, QWidget *parent = nullptr);

    QString symbolName() const;
    /** Empty for a flag drawn as its symbol alone. */
    QString shownName() const;
    bool showsArchiveMark() const;
    bool isCompact() const { return m_compact; }
    QString helpText() const { return m_helpText; }
    QColor displayColor() const;

    static constexpr qreal fillOpacity = 0.13;
    static constexpr qreal outlineOpacity = 0.45;

    /** A chip's natural size with the given body font; item delegates draw chips themselves. */
    static QSize sizeFor(const AppliedTag &tag, bool compact, const QFont &body);
    /** Draws the chip into rect as the widget draws itself. */
    static void paint(QPainter &painter, const QRect &rect, const AppliedTag &tag, bool compact,
                      const QFont &body, const QPalette &palette);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    AppliedTag m_tag;
    bool m_compact;
    QString m_helpText;
};
