#pragma once

#include <QtWidgets/QFrame>

class QLabel;
class QProgressBar;

/**
 * Tells that a quit waits for work on the closed store. It floats over the window's lower
 * edge, above whatever the window shows, so the window keeps its size and nothing in it moves.
 */
class QuitNotice : public QFrame
{
    Q_OBJECT

public:
    explicit QuitNotice(QWidget &window);

    QString text() const;
    /** An empty text hides the notice; a new one is announced to assistive technology. */
    void setText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /** Centred near the window's lower edge, at most as wide as a line reads well. */
    void place();

    QLabel *m_text;
    QProgressBar *m_busy;
};
