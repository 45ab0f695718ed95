/*
 * Holds the draft behind a form for a custom section, either new for an owner or edited by id. An
 * edit loads the stored section in the constructor and keeps it as the original; the setters
 * change only the draft, and `save` hands it to the repository. Exceptions from loading and saving
 * end here as user-facing messages.
 */
#include "features/sections/CustomSectionFormModel.h"

#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

CustomSectionFormModel::Mode CustomSectionFormModel::Mode::create(const SectionOwner &owner)
{
    return Mode(owner);
}

CustomSectionFormModel::Mode CustomSectionFormModel::Mode::edit(const QUuid &sectionID)
{
    return Mode(sectionID);
}

std::optional<SectionOwner> CustomSectionFormModel::Mode::owner() const
{
    // Empty for an edit, which is how `save` tells the two modes apart.
    if (const auto *owner = std::get_if<SectionOwner>(&m_target))
        return *owner;
    return std::nullopt;
}

QUuid CustomSectionFormModel::Mode::sectionID() const
{
    if (const auto *id = std::get_if<QUuid>(&m_target))
        return *id;
    return {};
}

CustomSectionFormModel::CustomSectionFormModel(CRMRepository &repository, Mode mode,
                                               QObject *parent)
    : EditFormModel(parent), m_repository(repository), m_id(QUuid::createUuid()), m_mode(std::move(mode))
{
    if (m_mode.isCreate())
        return;
    try {
        const std::optional<CustomSectionRecord> section =
            repository.customSection(m_mode.sectionID());
        if (!section)
            throw CRMError::notFound(SyncEntityType::CustomSection);
        // Both get the loaded values, so hasChanges starts out false.
        m_draft = m_original = CustomSectionDraft{section->title, section->text};
    } catch (...) {
        // The form is still constructed after a failed load, but the message stays set and keeps
        // canSave false.
        m_loadErrorMessage = UserFacingMessage::text(std::current_exception());
    }
}

CustomSectionFormModel::~CustomSectionFormModel() = default;

QString CustomSectionFormModel::title() const
{
    return m_mode.isCreate() ? u"Neuer Abschnitt"_s : u"Abschnitt bearbeiten"_s;
}

void CustomSectionFormModel::setTitle(const QString &title)
{
    changeDraft({title, m_draft.text});
}

void CustomSectionFormModel::setText(const QString &text)
{
    changeDraft({m_draft.title, text});
}

bool CustomSectionFormModel::hasChanges() const
{
    return m_draft != m_original;
}

bool CustomSectionFormModel::canSave() const
{
    return !m_loadErrorMessage;
}

bool CustomSectionFormModel::save()
{
    clearSaveError();
    // An update passes the original along with the draft, so the repository gets both what was
    // loaded and what is wanted.
    try {
        // The repository validates and trims; an unchanged edit is a valid request.
        if (const std::optional<SectionOwner> owner = m_mode.owner())
            m_repository.createCustomSection(*owner, m_draft);
        else
            m_repository.updateCustomSection(m_mode.sectionID(), m_draft, m_original);
        return true;
    } catch (...) {
        failSave(UserFacingMessage::text(std::current_exception()));
        return false;
    }
}

void CustomSectionFormModel::changeDraft(const CustomSectionDraft &draft)
{
    // Setting the same value again emits nothing, so a view that writes back on draftChanged does
    // not loop.
    if (draft == m_draft)
        return;
    m_draft = draft;
    Q_EMIT draftChanged();
    Q_EMIT stateChanged();
}

#include "moc_CustomSectionFormModel.cpp"
