#pragma once

#include "domain/clients/OwnerChoice.h"

#include <QtCore/QList>
#include <QtCore/QUuid>
#include <QtWidgets/QComboBox>

#include <optional>

class QStringListModel;

/**
 * The owner picker of a new pet: "Bitte auswählen", then one entry per owner. Typing filters
 * the entries by any part of their label, so thousands of owners stay one list model and one
 * popup rather than thousands of widgets.
 */
class OwnerPicker : public QComboBox
{
    Q_OBJECT

public:
    /** The entries are built once; the list does not change while the form is open. */
    explicit OwnerPicker(const QList<OwnerChoice> &choices, QWidget *parent = nullptr);

    std::optional<QUuid> owner() const;
    void setOwner(const std::optional<QUuid> &owner);

Q_SIGNALS:
    /** The user picked an entry; none for "Bitte auswählen". */
    void ownerPicked(const std::optional<QUuid> &owner);

private:
    void showPickedText();

    QList<QUuid> m_ids;
    QStringListModel *m_entries;
};
