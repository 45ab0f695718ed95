#pragma once

#include <QtGui/QFont>
#include <QtWidgets/QPushButton>

class SyncEngine;
class SyncTestBadgeModel;

/**
 * "Jetzt synchronisieren": one click starts a full pass the user sees. Disabled while a pass
 * runs or before a device token is stored. The label stays on one line: it shrinks down to
 * three quarters of its size before it is cut.
 */
class QuickSyncButton : public QPushButton
{
    Q_OBJECT

public:
    /** `engine` must outlive the button. */
    explicit QuickSyncButton(SyncEngine &engine, QWidget *parent = nullptr);

    struct Fit
    {
        QFont font;
        QString text;
    };
    /** The label as drawn in `width`: full size if it fits, else shrunk, at 0.75 elided. */
    static Fit fit(const QString &text, const QFont &font, int width);
    /** The label as drawn at the button's current width. */
    const Fit &shownLabel() const { return m_shown; }

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void fitLabel();
    QRect labelRect() const;

    SyncTestBadgeModel *m_model;
    // Measured when the text, the width or the font changes, not on every paint.
    Fit m_shown;
};
