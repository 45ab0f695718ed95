#pragma once

#include "features/settings/SettingsSummary.h"
#include "features/settings/SettingsSummaryView.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

class LineLimitedLabel;
class QVBoxLayout;
class StatusLine;

/**
 * The label of every settings card: the card's symbol on a petrol tile, the title and a live
 * summary of at most two lines: plain text, a status line, or a summary view of its own.
 * The tile is painted, not a child, so assistive technologies read only title and summary.
 */
class SettingsCardLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tileSize = 28;
    static constexpr int tileRadius = 7;
    static constexpr int summaryLines = 2;

    SettingsCardLabel(const QString &title, const QString &systemImage, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString systemImage() const { return m_systemImage; }
    /** The summary as read out: its text, whether plain, a status line or a view. */
    QString summaryText() const;
    /** Null unless the summary is a status line. */
    StatusLine *statusLine() const;
    /** Null unless the summary is a view. */
    SettingsSummaryView *summaryView() const { return m_view; }
    /** The plain summary as laid out, its lines joined by "\n"; empty unless plain. */
    QString shownSummaryText() const;

    void setSummary(const QString &text);
    void setSummary(const QString &text, const QString &symbolName, StatusTone tone);
    void setSummary(const SettingsSummary &summary);
    /** Shows the view as the summary and takes it over. */
    void setSummaryView(SettingsSummaryView *view);

Q_SIGNALS:
    void summaryChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    enum class Shown { Text, Status, View };

    void showSummary(Shown shown);

    QString m_title;
    QString m_systemImage;
    QVBoxLayout *m_column;
    LineLimitedLabel *m_summary;
    StatusLine *m_status = nullptr;
    QPointer<SettingsSummaryView> m_view;
    Shown m_shown = Shown::Text;
};
