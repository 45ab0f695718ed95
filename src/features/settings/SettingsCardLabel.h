#pragma once

#include "features/shared/widgets/StatusTone.h"

#include <QtWidgets/QWidget>

class LineLimitedLabel;
class QLabel;
class QVBoxLayout;
class StatusLine;
class SymbolLabel;

/**
 * The label of every settings card: the card's symbol on a petrol tile, the title and a live
 * summary of at most two lines, either plain text or a status line.
 */
class SettingsCardLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int tileSize = 28;

    SettingsCardLabel(const QString &title, const QString &systemImage, QWidget *parent = nullptr);

    QString title() const { return m_title; }
    QString systemImage() const { return m_systemImage; }
    /** The summary as read out: its text, whether plain or a status line. */
    QString summaryText() const;
    /** Null while the summary is plain text. */
    StatusLine *statusLine() const { return m_showsStatus ? m_status : nullptr; }

    void setSummary(const QString &text);
    void setSummary(const QString &text, const QString &symbolName, StatusTone tone);

private:
    void describe();

    QString m_title;
    QString m_systemImage;
    QVBoxLayout *m_column;
    LineLimitedLabel *m_summary;
    StatusLine *m_status = nullptr;
    bool m_showsStatus = false;
};
