#pragma once

#include "domain/backfill/LegacyFactItem.h"
#include "domain/backfill/LegacyReviewChoice.h"

#include <QtWidgets/QWidget>

#include <optional>

class QButtonGroup;
class QLabel;
class QMenu;
class QToolButton;

/**
 * One doubtful weight: pet and visit, the weight read, the reason and the "Notizen" text, and
 * the choice "offen", "übernehmen" or "nicht übernehmen". The Menu key opens the same choices.
 */
class LegacyBackfillReviewRow : public QWidget
{
    Q_OBJECT

public:
    LegacyBackfillReviewRow(const LegacyFactItem &item, std::optional<LegacyReviewChoice> choice,
                            QWidget *parent = nullptr);

    const QString &itemID() const { return m_itemID; }
    /** Whether the row shows this item with this choice, so a reload may keep it. */
    bool shows(const LegacyFactItem &item, std::optional<LegacyReviewChoice> choice) const
    {
        return m_item == item && m_choice == choice;
    }
    static QString choiceText(std::optional<LegacyReviewChoice> choice);
    /** A wrapping label of plain text, dimmed when asked, as every text of the page is shown. */
    static QLabel *plainLabel(const QString &text, QWidget *parent, bool dimmed = false);
    /** The picker's buttons: "offen", "übernehmen", "nicht übernehmen". */
    QToolButton *choiceButton(std::optional<LegacyReviewChoice> choice) const;
    std::optional<LegacyReviewChoice> shownChoice() const { return m_choice; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *weightLabel() const { return m_weight; }
    /** Null without a reason or a "Notizen" text. */
    QLabel *reasonLabel() const { return m_reason; }
    QLabel *contextLabel() const { return m_context; }
    /** The choice menu while open, else null. */
    QMenu *menu() const { return m_menu; }
    void openMenu(const QPoint &globalPosition);

Q_SIGNALS:
    void decided(const QString &itemID, std::optional<LegacyReviewChoice> choice);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void pick(std::optional<LegacyReviewChoice> choice);

    LegacyFactItem m_item;
    QString m_itemID;
    std::optional<LegacyReviewChoice> m_choice;
    bool m_decidable;
    QLabel *m_title;
    QLabel *m_weight;
    QLabel *m_reason = nullptr;
    QLabel *m_context = nullptr;
    QButtonGroup *m_choices;
    QMenu *m_menu = nullptr;
};
