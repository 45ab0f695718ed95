#pragma once

#include "domain/tags/AppliedTag.h"
#include "features/shared/forms/EditFormModel.h"

#include <QtCore/QUuid>

class CRMRepository;

/**
 * The note of one flag on one card. The baseline is the note as stored when the form opened
 * (empty for none), so a note changed meanwhile elsewhere is an edit conflict, not overwritten.
 */
class TagNoteFormModel : public EditFormModel
{
    Q_OBJECT

public:
    TagNoteFormModel(CRMRepository &repository, const AppliedTag &tag, QObject *parent = nullptr);

    /** New for every form; the identity of its sheet. */
    const QUuid &id() const { return m_id; }
    const AppliedTag &tag() const { return m_tag; }
    const QString &note() const { return m_note; }
    void setNote(const QString &note);
    const QString &baseline() const { return m_baseline; }

    /** "Ergänzung zu „Name“" */
    QString title() const;

    bool hasChanges() const override { return m_note != m_baseline; }
    bool canSave() const override { return true; }
    /** Blank removes the note; unchanged text writes nothing. */
    bool save() override;

private:
    CRMRepository &m_repository;
    QUuid m_id = QUuid::createUuid();
    AppliedTag m_tag;
    QString m_note;
    QString m_baseline;
};
