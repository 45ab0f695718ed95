#pragma once

#include "domain/pets/PetChoice.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QUuid>
#include <QtWidgets/QComboBox>

#include <optional>

class QStandardItemModel;

/**
 * The pet picker of a new visit: "Bitte auswählen", then one entry per pet, searchable by any
 * part of its label. The entries are one item model made once, so thousands of pets cost
 * neither widgets nor a rebuild per keystroke; the search only filters that model.
 */
class VisitPetPicker : public QComboBox
{
    Q_OBJECT

public:
    /** "Bitte auswählen": the entry that stands for no pet. */
    static QString noPetText();

    explicit VisitPetPicker(const QList<PetChoice> &choices, QWidget *parent = nullptr);

    std::optional<QUuid> chosenPet() const;
    /** Selects the pet's entry, or "Bitte auswählen" for none or an unknown pet. */
    void showPet(const std::optional<QUuid> &petID);

Q_SIGNALS:
    /** The user chose another entry; none for "Bitte auswählen". */
    void petChosen(const std::optional<QUuid> &petID);

private:
    /** Typed text that names no entry goes back to the chosen one's label. */
    void settleTypedText();

    QStandardItemModel *m_entries;
    QHash<QUuid, int> m_rows;
};
