#pragma once

#include <QtWidgets/QWidget>

class QPushButton;
class QVBoxLayout;

/**
 * A full-window notice: a large symbol and title, centred paragraphs, the store's location in
 * small monospaced selectable text, and optionally one action button.
 */
class NoticePanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int contentWidth = 540;

    NoticePanel(const QString &title, const QString &symbolName, const QStringList &paragraphs,
                const QString &location, QWidget *parent = nullptr);

    QPushButton *addAction(const QString &text);

    QString title() const { return m_title; }
    /** Every text shown below the title, the location last. */
    QStringList texts() const { return m_texts; }

private:
    QVBoxLayout *m_column;
    QString m_title;
    QStringList m_texts;
};
