#pragma once

#include "base/time/CalendarDate.h"
#include "domain/pets/facts/PetFactDraft.h"
#include "features/pets/PetFactSheet.h"
#include "features/shared/forms/EditFormModel.h"

#include <QtCore/QUuid>

#include <functional>
#include <optional>

class CRMRepository;

/**
 * One opening of the fact form: recording a new fact of a kind or correcting one. The draft
 * carries the day as "Mit Datum" and "Stand" set it, so a changed day counts as a change; the
 * fact as loaded is the baseline the repository merges against. A fact that cannot be read is
 * a load error and cannot be saved, rather than an empty weight that looks editable.
 */
class PetFactFormModel : public EditFormModel
{
    Q_OBJECT

public:
    /** Which control edits the value. */
    enum class Control { Weight, Rabies, Text };

    /** `today` is the salon's day, the day a new fact starts with. */
    PetFactFormModel(CRMRepository &repository, const QUuid &petID, const PetFactSheet &sheet,
                     CalendarDate today, QObject *parent = nullptr);
    ~PetFactFormModel() override;

    const QUuid &petID() const { return m_petID; }
    /** The salon's day the form was opened on. */
    CalendarDate today() const { return m_today; }
    const PetFactSheet &sheet() const { return m_sheet; }
    /** "Angabe korrigieren" or "Wert erfassen" */
    QString title() const;
    const std::optional<QString> &loadError() const { return m_loadError; }
    /** What saving writes: the value, the note and the day as the date controls set it. */
    const PetFactDraft &draft() const { return m_draft; }
    const PetFactDraft &baseline() const { return m_baseline; }

    Control control() const;
    /** The kind's label, the header of the value section. */
    QString sectionTitle() const;
    /** "Gewicht (kg)", "Alter (wie angegeben)", ... */
    QString valueTitle() const;
    /** The placeholder of the value field; empty when there is none. */
    QString valuePrompt() const;
    /** The text the value field shows: the weight text, or the text. */
    QString valueText() const;
    /** "12,5 kg (genau)" while the weight text is read as a weight. */
    std::optional<QString> recognizedWeight() const;
    /**
     * Why the value cannot be saved, shown under it: "Nicht als Gewicht erkannt.", "Bitte einen
     * Text eingeben.", "Bitte Ja oder Nein wählen." or "Unbekannte Art.". An empty weight, and an
     * empty text the user has not touched yet, ask for nothing.
     */
    std::optional<QString> valueIssue() const;
    /** "Ja" with "yes", "Nein" with "no". */
    static QList<std::pair<QString, QString>> rabiesChoices();

    bool hasDate() const { return m_hasDate; }
    /** The day "Stand" shows, also while "Mit Datum" is off. */
    CalendarDate date() const { return m_date; }

    bool hasChanges() const override;
    bool canSave() const override;
    /** Records or corrects the fact; false with the German error kept. */
    bool save() override;

    void setValueText(const QString &text);
    void setRabies(const QString &answer);
    void setHasDate(bool hasDate);
    void setDate(CalendarDate date);
    void setNote(const QString &note);

    static QString dateFooter();

Q_SIGNALS:
    void draftChanged();

private:
    void change(const std::function<void()> &edit);
    void syncDay();

    CRMRepository &m_repository;
    QUuid m_petID;
    PetFactSheet m_sheet;
    PetFactDraft m_draft;
    PetFactDraft m_baseline;
    bool m_hasDate = true;
    CalendarDate m_date;
    CalendarDate m_today;
    bool m_valueTouched = false;
    std::optional<QString> m_loadError;
};
