#pragma once

#include "domain/pets/PetHistoryEntry.h"

#include <QtWidgets/QWidget>

class CardLinkRow;
class QLabel;

/**
 * One line of the behaviour or visit-note history: the text, the date with its origin and, for
 * an entry of a visit, a link that opens the visit's card.
 */
class PetHistoryRow : public QWidget
{
    Q_OBJECT

public:
    explicit PetHistoryRow(const PetHistoryEntry &entry, QWidget *parent = nullptr);

    /** "Besuch 01.03.2025", or "Besuch öffnen" for a visit without date. */
    static QString linkText(const PetHistoryEntry &entry);

    QLabel *textLabel() const { return m_text; }
    QLabel *captionLabel() const { return m_caption; }
    /** Null for an entry without a visit. */
    CardLinkRow *visitLink() const { return m_link; }

private:
    QLabel *m_text;
    QLabel *m_caption;
    CardLinkRow *m_link = nullptr;
};
