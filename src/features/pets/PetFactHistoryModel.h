#pragma once

#include "domain/pets/facts/PetFactKind.h"
#include "features/pets/PetFactsFeed.h"

#include <QtCore/QUuid>

/**
 * "Verlauf" of a pet's facts without widgets: every fact grouped by kind with its status,
 * origin and the actions its status allows. Read once per revision while shown; a failed read
 * shows as its error, not as a pet without facts.
 */
class PetFactHistoryModel : public PetFactsFeed
{
    Q_OBJECT

public:
    enum class Action { Accept, Reject, Reactivate, Correct };

    struct Row
    {
        QUuid factID;
        QString value;
        /** The current weight, age or rabies answer: semibold, marked "aktuell". */
        bool isCurrent = false;
        /** Rejected and withdrawn facts are struck through. */
        bool isStruckThrough = false;
        QString statusText;
        /** Drawn in orange. */
        bool isProposed = false;
        /** Origin, source label, "Eingabe: …" and note, those present. */
        QString details;
        QList<Action> actions;

        friend bool operator==(const Row &, const Row &) = default;
    };

    struct Section
    {
        PetFactKind kind;
        QString title;
        QList<Row> rows;

        friend bool operator==(const Section &, const Section &) = default;
    };

    PetFactHistoryModel(CRMRepository &repository, const QUuid &petID, QObject *parent = nullptr);
    ~PetFactHistoryModel() override;

    /** The kinds with facts in a fixed order: weight, age, rabies, behaviour, then the notes. */
    const QList<Section> &sections() const { return m_sections; }

    static QString actionTitle(Action action);
    /** Writes for every action but Correct, which the sheet hands to its opener. */
    void perform(Action action, const QUuid &factID);

protected:
    void makeViews() override;

private:
    QList<Section> m_sections;
};
