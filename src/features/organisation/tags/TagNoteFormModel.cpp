/*
 * Holds the edited text of one tag note next to the text it started from, and writes it through
 * the repository on save.
 */
#include "features/organisation/tags/TagNoteFormModel.h"

#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

TagNoteFormModel::TagNoteFormModel(CRMRepository &repository, const AppliedTag &tag, QObject *parent)
    : EditFormModel(parent), m_repository(repository), m_tag(tag),
      m_note(tag.assignment.note.value_or(QString())), m_baseline(m_note)
{
}

void TagNoteFormModel::setNote(const QString &note)
{
    // Setting the same text again emits no stateChanged.
    if (m_note == note)
        return;
    m_note = note;
    Q_EMIT stateChanged();
}

QString TagNoteFormModel::title() const
{
    return u"Ergänzung zu „"_s + m_tag.definition.displayName() + u"“"_s;
}

bool TagNoteFormModel::save()
{
    try {
        // The baseline goes along so the repository can compare it with the stored note. An
        // exception becomes a user-facing text and a false return.
        m_repository.updateTagNote(m_tag.assignment.id, m_note, m_baseline);
        return true;
    } catch (...) {
        failSave(UserFacingMessage::text(std::current_exception()));
        return false;
    }
}

#include "moc_TagNoteFormModel.cpp"
