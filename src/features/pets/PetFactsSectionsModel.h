#pragma once

#include "domain/pets/PetHistoryEntry.h"
#include "domain/visits/VisitRecord.h"
#include "features/pets/PetFactSheet.h"
#include "features/pets/PetFactsFeed.h"

#include <QtCore/QUuid>

#include <optional>

/**
 * "Angaben zum Tier" of the pet card without widgets: the current weight, age and rabies answer
 * with their proposals, the behaviour and visit-note histories, the booking hints and the
 * actions on them. The facts are read once per revision while shown; the visits come from the
 * card. A failed read shows as its error, never as a pet without facts.
 */
class PetFactsSectionsModel : public PetFactsFeed
{
    Q_OBJECT

public:
    /** A proposed fact under the row of its kind. */
    struct Proposal
    {
        QUuid factID;
        /** "Abweichung prüfen: 12,5 kg – laut Buchung zum Termin 01.03.2025" */
        QString text;

        friend bool operator==(const Proposal &, const Proposal &) = default;
    };

    /** One of the rows weight, age and rabies. */
    struct FactRow
    {
        PetFactKind kind;
        QString title;
        /** The current value, or "Unbekannt" / "Nicht angegeben" without one. */
        QString value;
        bool hasCurrent = false;
        /** Origin and source label of the current fact. */
        std::optional<QString> caption;
        QList<Proposal> proposals;

        friend bool operator==(const FactRow &, const FactRow &) = default;
    };

    /** The shown part of a history section. */
    struct History
    {
        QList<PetHistoryEntry> entries;
        int total = 0;
        /** "Alle 6 Einträge anzeigen" or "Weniger anzeigen"; none with five entries or fewer. */
        std::optional<QString> toggleText;
        bool expanded = false;

        friend bool operator==(const History &, const History &) = default;
    };

    /** A booking hint, calendar note or note. */
    struct NoteBlock
    {
        QUuid factID;
        QString text;
        QString caption;
        /** "Als Notiz übernehmen", only for facts from a booking. */
        bool offersCopy = false;

        friend bool operator==(const NoteBlock &, const NoteBlock &) = default;
    };

    static constexpr int collapsedEntries = 5;

    PetFactsSectionsModel(CRMRepository &repository, const QUuid &petID, QList<VisitRecord> visits,
                          QObject *parent = nullptr);
    ~PetFactsSectionsModel() override;

    /** The card hands in its visits again after every reload of its own. */
    void setVisits(QList<VisitRecord> visits);

    /** Weight, age, rabies; empty while the facts cannot be read. */
    QList<FactRow> factRows() const;
    /** "Verlauf" opens only over facts that were read. */
    bool canShowHistory() const;
    /** The items of "Wert erfassen", in menu order. */
    static QList<std::pair<QString, PetFactSheet>> recordChoices();

    /** Empty with the load error: the behaviour facts are part of it. */
    History behavior() const;
    History visitNotes() const;
    void toggleAllBehavior();
    void toggleAllNotes();
    QList<NoteBlock> notes() const;

    // Texts of the four sections.
    static QString factsHeader();
    static QString factsFooter();
    static QString behaviorHeader();
    static QString behaviorFooter();
    static QString visitNotesHeader();
    static QString visitNotesFooter();
    static QString notesHeader();
    static QString behaviorEmptyText();
    static QString visitNotesEmptyText();
    static QString notesEmptyText();

protected:
    void makeViews() override;

private:
    FactRow factRow(const PetFactKind &kind, const QString &title) const;
    History shown(const QList<PetHistoryEntry> &all, bool expanded, const QString &noun) const;

    QList<VisitRecord> m_visits;
    QList<PetHistoryEntry> m_behavior;
    QList<PetHistoryEntry> m_visitNotes;
    bool m_showsAllBehavior = false;
    bool m_showsAllNotes = false;
};
