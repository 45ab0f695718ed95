/*
 * Keeps the list of one card's sections in step with the repository, reading it whole each time
 * instead of tracking single changes. The revision of the last successful read decides whether
 * showing the card again needs a new one. A read ends in changed() whether it worked or failed,
 * and the view then pulls rows, error and footer from here.
 */
#include "features/sections/CustomSectionsSectionModel.h"

#include "domain/visits/DurationInput.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

CustomSectionsSectionModel::CustomSectionsSectionModel(CRMRepository &repository,
                                                       const SectionOwner &owner, QObject *parent)
    : QObject(parent), m_repository(repository), m_owner(owner)
{
    connect(&m_repository, &CRMRepository::revisionChanged, this, [this] {
        // A hidden card reads when it is shown again.
        if (m_shown)
            reload();
    });
    reload();
}

CustomSectionsSectionModel::~CustomSectionsSectionModel() = default;

QString CustomSectionsSectionModel::header()
{
    return u"Eigene Abschnitte"_s;
}

QString CustomSectionsSectionModel::emptyText()
{
    return u"Kein Text"_s;
}

QString CustomSectionsSectionModel::bookingTitle()
{
    return u"Termindaten (Buchung)"_s;
}

QString CustomSectionsSectionModel::shownText(const CustomSectionRecord &section)
{
    // Only the display changes; the form edits the stored minutes.
    if (section.title == bookingTitle())
        return DurationInput::displayBookingText(section.text);
    return section.text;
}

void CustomSectionsSectionModel::setOwner(const SectionOwner &owner)
{
    if (owner == m_owner)
        return;
    m_owner = owner;
    // The revision belongs to the previous owner's list. Were it kept, a hidden card given a new
    // owner would find the number unchanged when shown and go on displaying the old sections.
    m_loadedRevision.reset();
    if (m_shown)
        reload();
}

void CustomSectionsSectionModel::setShown(bool shown)
{
    m_shown = shown;
    // An empty m_loadedRevision differs from every number and so forces a read. After a read at
    // revision 7, a return at 7 reads nothing, and a return at 9 reads once for both missed
    // revisions.
    if (m_shown && m_loadedRevision != m_repository.revision())
        reload();
}

void CustomSectionsSectionModel::reload()
{
    try {
        m_sections = m_repository.customSections(m_owner);
        m_loadError.reset();
        m_loadedRevision = m_repository.revision();
    } catch (...) {
        // Never an empty card that looks as if it had no sections: the reason shows.
        m_sections.clear();
        m_loadError = UserFacingMessage::text(std::current_exception());
        // Without a revision the next setShown(true) tries again, even if the repository has not
        // changed since.
        m_loadedRevision.reset();
    }
    Q_EMIT changed();
}

QList<CustomSectionsSectionModel::Row> CustomSectionsSectionModel::rows() const
{
    QList<Row> rows;
    rows.reserve(m_sections.size());
    for (const CustomSectionRecord &section : m_sections) {
        // isEmpty looks at the stored text, not at the rewritten one.
        rows.append({section.id, section.title, shownText(section), section.text.isEmpty(),
                     section.title + u" bearbeiten"_s});
    }
    return rows;
}

std::optional<QString> CustomSectionsSectionModel::footer() const
{
    if (!m_sections.isEmpty())
        return std::nullopt;
    return u"Eigene Abschnitte mit frei gewähltem Titel, z. B. „Bemerkungen“ oder „Beim nächsten "
           u"Besuch“. Sie gehören nur zu dieser Karte."_s;
}

CustomSectionFormModel::Mode CustomSectionsSectionModel::createMode() const
{
    return CustomSectionFormModel::Mode::create(m_owner);
}

#include "moc_CustomSectionsSectionModel.cpp"
