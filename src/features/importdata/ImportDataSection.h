#pragma once

#include "domain/legacy/ImportSourceRecordSnapshot.h"

#include <QtCore/QList>
#include <QtWidgets/QWidget>

class QVBoxLayout;

/**
 * "Importdaten" on a client, pet or visit card: what the legacy pages behind the card said.
 * The card hands in its source records in the order the repository returns them; with none
 * the section stays hidden.
 */
class ImportDataSection : public QWidget
{
    Q_OBJECT

public:
    enum class Scope { Client, Pet, Visit };

    explicit ImportDataSection(Scope scope, QWidget *parent = nullptr);

    /** Rebuilds the section; hidden while empty. */
    void setRecords(const QList<ImportSourceRecordSnapshot> &records);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyVisibility();

    Scope m_scope;
    QVBoxLayout *m_layout;
    bool m_empty = true;
};
