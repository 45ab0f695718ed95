#pragma once

#include <QtCore/QString>
#include <QtWidgets/QFrame>

#include <optional>

class QLabel;

/** The texts of one key figure, formatted by the page. */
struct KPITileContent
{
    QString title;
    QString value;
    QString note;
    /** Shown in gold under the note; none for a tile without comparison. */
    std::optional<QString> comparison;

    friend bool operator==(const KPITileContent &, const KPITileContent &) = default;
};

/**
 * One key figure: title, value, wrapping note and an optional comparison line. The whole tile
 * is one button that opens the visits behind the figure. The value is never cut or elided; the
 * tile is at least as wide as it.
 */
class KPITile : public QFrame
{
    Q_OBJECT

public:
    explicit KPITile(QWidget *parent = nullptr);

    void setContent(const KPITileContent &content);
    const KPITileContent &content() const { return m_content; }
    QLabel *valueLabel() const { return m_value; }

Q_SIGNALS:
    void pressed();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyValueFont();
    void paintComparison();

    KPITileContent m_content;
    QLabel *m_title;
    QLabel *m_value;
    QLabel *m_note;
    QLabel *m_comparison;
};
