#pragma once

#include <QtWidgets/QWidget>

class QLabel;
class QToolButton;

/** One active filter condition: its text on a mint capsule and a button that removes it. */
class FilterChip : public QWidget
{
    Q_OBJECT

public:
    explicit FilterChip(const QString &title, QWidget *parent = nullptr);

    QString title() const { return m_text; }
    void setTitle(const QString &title);
    QToolButton *removeButton() const { return m_remove; }

Q_SIGNALS:
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QLabel *m_title;
    QToolButton *m_remove;
};
