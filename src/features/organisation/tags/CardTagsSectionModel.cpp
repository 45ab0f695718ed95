/*
 * Holds the tags of one card and prepares them as rows, colour text and menu content, while
 * actions run through m_menu. run() and remove() do not change m_tags themselves; new tags come in
 * through setTags(), which signals the change. Failures end up in one message, and its signal is
 * sent only when the text differs.
 */
#include "features/organisation/tags/CardTagsSectionModel.h"

#include "domain/tags/ListRowTags.h"
#include "features/organisation/tags/TagChipText.h"
#include "features/organisation/tags/TagNoteFormModel.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

CardTagsSectionModel::CardTagsSectionModel(CRMRepository &repository, const SectionOwner &owner,
                                           const CardTags &tags, const QString &ownerName,
                                           QObject *parent)
    : QObject(parent), m_repository(repository), m_menu(repository, owner, ownerName), m_tags(tags)
{
}

CardTagsSectionModel::~CardTagsSectionModel() = default;

QString CardTagsSectionModel::header()
{
    return u"Gruppen, Flags & Farbe"_s;
}

void CardTagsSectionModel::setTags(const CardTags &tags)
{
    // Equal tags send no signal, which spares the view a rebuild of its rows.
    if (m_tags == tags)
        return;
    // Stored before the signal, because listeners read the tags back from the model.
    m_tags = tags;
    Q_EMIT tagsChanged();
}

QString CardTagsSectionModel::colorText() const
{
    const auto color = ListRowTags::color(m_tags.markers);
    return color ? color->germanLabel() : u"keine"_s;
}

// Markers do not count here: a card with only a colour still reports no tags, as the colour has
// its own line.
bool CardTagsSectionModel::showsNoTags() const
{
    return m_tags.groups.isEmpty() && m_tags.flags.isEmpty() && m_tags.inheritedFlags.isEmpty();
}

// Groups come before flags. Only flags allow a note, and their removal is worded as done instead
// of removed.
QList<CardTagsSectionModel::Row> CardTagsSectionModel::rows() const
{
    QList<Row> rows;
    for (const AppliedTag &group : m_tags.groups)
        rows.append({group, u"Gruppe"_s, false, u"Entfernen"_s,
                     u"Zuordnung entfernen (die Karte bleibt unverändert)"_s});
    for (const AppliedTag &flag : m_tags.flags)
        rows.append({flag, u"Flag"_s, true, u"Hinweis erledigt"_s,
                     u"Flag entfernen – bleibt als erledigt gespeichert"_s});
    return rows;
}

QList<CardTagsSectionModel::InheritedRow> CardTagsSectionModel::inheritedRows() const
{
    QList<InheritedRow> rows;
    for (const AppliedTag &flag : m_tags.inheritedFlags)
        rows.append({flag, TagChipText::inheritedNote(flag.inheritedFrom).value_or(QString())});
    return rows;
}

TagMenuModel CardTagsSectionModel::menuModel()
{
    // Inherited flags belong to the cards above; the menu switches this card's own tags.
    const QList<AppliedTag> active = m_tags.groups + m_tags.flags + m_tags.markers;
    try {
        return TagQuickMenuModel::menuModel(owner(), m_repository.tagIndex(), active);
    } catch (...) {
        // A failed read still yields a menu with the card's active tags but an empty index, and
        // the reason goes to the message.
        setMessage(UserFacingMessage::text(std::current_exception()));
        return TagMenuModel(owner(), {}, active);
    }
}

std::optional<QuickTagRequest> CardTagsSectionModel::run(const TagMenuAction &action)
{
    TagQuickMenuModel::Outcome outcome = m_menu.run(action);
    // A quick tag request goes back to the caller and leaves the message as it is. Otherwise the
    // outcome replaces it, so a success without failure text clears an old message.
    if (outcome.quickTag)
        return outcome.quickTag;
    setMessage(std::move(outcome.failure));
    return std::nullopt;
}

void CardTagsSectionModel::remove(const QUuid &definitionID)
{
    // The false asks for the tag to be switched off; this takes the same path as the menu, failure
    // message included.
    run({TagMenuAction::Toggle{definitionID, false}});
}

std::unique_ptr<TagNoteFormModel> CardTagsSectionModel::noteForm(const QUuid &assignmentID) const
{
    // Searches only the card's own flags, so the id of a group or an inherited flag gives null.
    for (const AppliedTag &flag : m_tags.flags) {
        if (flag.assignment.id == assignmentID)
            return std::make_unique<TagNoteFormModel>(m_repository, flag);
    }
    return nullptr;
}

void CardTagsSectionModel::setMessage(std::optional<QString> message)
{
    // std::exchange() returns the old value after storing the new one, so this compares old with
    // new. The same failure twice in a row signals once.
    if (std::exchange(m_message, std::move(message)) != m_message)
        Q_EMIT messageChanged();
}

#include "moc_CardTagsSectionModel.cpp"
