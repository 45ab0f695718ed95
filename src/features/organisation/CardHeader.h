#pragma once

#include "features/organisation/CardHeaderModel.h"
#include "features/organisation/FlagBanner.h"

#include <QtWidgets/QWidget>

class ColorMarkedFrame;
class QLabel;
class ShortOverview;
class TagChipRow;

/**
 * The head of a client, pet or visit card: symbol, title, facts, the chips of groups and
 * ordinary flags, the banner of important flags, the short overview and the colour marking.
 * Built from loaded values; the card builds a new one when it reloads.
 */
class CardHeader : public QWidget
{
    Q_OBJECT

public:
    /** onRemoveFlag goes to the banner's "Hinweis erledigt". */
    CardHeader(const CardHeaderModel &model, FlagBanner::RemoveFlag onRemoveFlag = {},
               QWidget *parent = nullptr);

    const CardHeaderModel &model() const { return m_model; }
    /** The title and its detail as shown. */
    QString shownTitle() const;
    /** The line under the title as shown; empty when there is none. */
    QString shownDetailLine() const;
    /** Null when the card has no chips. */
    TagChipRow *chipRow() const { return m_chipRow; }
    FlagBanner *banner() const { return m_banner; }
    /** Null without a summary. */
    ShortOverview *overview() const { return m_overview; }
    ColorMarkedFrame *markedFrame() const { return m_frame; }

private:
    QWidget *titleLine();

    CardHeaderModel m_model;
    QLabel *m_title = nullptr;
    QLabel *m_titleDetail = nullptr;
    QLabel *m_facts = nullptr;
    QLabel *m_subtitle = nullptr;
    TagChipRow *m_chipRow = nullptr;
    FlagBanner *m_banner = nullptr;
    ShortOverview *m_overview = nullptr;
    ColorMarkedFrame *m_frame = nullptr;
};
