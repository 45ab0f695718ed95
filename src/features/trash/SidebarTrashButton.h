#pragma once

#include <QtWidgets/QAbstractButton>

#include <optional>

/**
 * The trash entry at the foot of the sidebar: its symbol, "Papierkorb" and, from the first
 * deleted entry on, their number in a capsule. Checked while the trash page is shown; a press
 * only asks for the page, the host decides what is checked. Its help says how long an entry
 * stays: only a store with a sync server has a deadline.
 */
class SidebarTrashButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit SidebarTrashButton(bool hasServer, QWidget *parent = nullptr);

    /** error: why the count could not be read; the badge then says so instead of a number. */
    void setCount(int count, const std::optional<QString> &error = std::nullopt);
    int count() const { return m_count; }
    const std::optional<QString> &countError() const { return m_countError; }
    /** Empty when there is nothing in the trash. */
    QString badgeText() const;

    /** What a screen reader says of the button for that count. */
    static QString accessibilityText(int count);
    static QString helpText(bool hasServer);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void nextCheckState() override;
    void changeEvent(QEvent *event) override;

private:
    QFont badgeFont() const;

    bool m_hasServer;
    int m_count = 0;
    std::optional<QString> m_countError;
};
