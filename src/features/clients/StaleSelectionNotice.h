#pragma once

#include <QtWidgets/QWidget>

#include <functional>

class QLabel;
class QToolButton;

/**
 * The line under a list's filter bar saying that the selected entry no longer matches the
 * filter, with "Filter zurücksetzen". Hidden, taking no room, while the selection is not stale;
 * the list decides when it is.
 */
class StaleSelectionNotice : public QWidget
{
    Q_OBJECT

public:
    StaleSelectionNotice(std::function<void()> reset, QWidget *parent = nullptr);

    bool isStale() const { return m_stale; }
    void setStale(bool stale);

    QLabel *textLabel() const { return m_text; }
    QToolButton *resetButton() const { return m_reset; }

    static QString text();
    static QString resetTitle();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_text;
    QToolButton *m_reset;
    bool m_stale = false;
};
