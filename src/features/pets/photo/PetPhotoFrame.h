#pragma once

#include "features/pets/photo/PetPhotoState.h"

#include <QtGui/QPixmap>
#include <QtWidgets/QWidget>

class QProgressBar;

/**
 * One pet's photo state in a 4:3 rounded frame: the photo cut to fill, a busy bar while it
 * loads, else a paw print over "Kein Foto". Its height is three quarters of its width.
 */
class PetPhotoFrame : public QWidget
{
    Q_OBJECT

public:
    explicit PetPhotoFrame(QWidget *parent = nullptr);

    void setState(const PetPhotoState &state);
    const PetPhotoState &state() const { return m_state; }
    bool showsSpinner() const;

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr qreal cornerRadius = 10;
    static QString accessibleNameFor(const PetPhotoState &state);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintPlaceholder(QPainter &painter);
    /** The photo scaled to fill the frame, made again only when photo or size changed. */
    const QPixmap &filled();

    PetPhotoState m_state;
    QProgressBar *m_spinner;
    QPixmap m_filled;
    qint64 m_filledKey = 0;
};
