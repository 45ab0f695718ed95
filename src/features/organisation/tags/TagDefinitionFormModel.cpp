/*
 * Loads one tag definition into a draft, takes edits to it and writes it back through the
 * repository. The baseline keeps the loaded state: hasChanges() compares the draft with it, and
 * save() passes both on. The setters go through changeDraft(), which emits draftChanged. A failed
 * load leaves a message in m_loadError and a placeholder draft, and canSave() and save() both
 * refuse in that state. Values this version doesn't recognise are kept and offered for choice, so
 * that editing something else doesn't lose them.
 */
#include "features/organisation/tags/TagDefinitionFormModel.h"

#include "domain/tags/TagIcon.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

TagDefinitionFormModel::TagDefinitionFormModel(CRMRepository &repository, const QUuid &definitionID,
                                               QObject *parent)
    : EditFormModel(parent),
      m_repository(repository),
      m_id(QUuid::createUuid()),
      m_definitionID(definitionID),
      m_draft(TagKind(TagKindValue::Group)),
      m_baseline(m_draft)
{
    // Nothing thrown while loading leaves the constructor, including the notFound raised here. The
    // model then exists with its empty group draft, and the form can show the message.
    try {
        const std::optional<TagDefinitionRecord> record = repository.tagDefinition(definitionID);
        // A deleted definition is gone for the user; the repository would refuse the edit anyway.
        if (!record || record->isDeleted())
            throw CRMError::notFound(SyncEntityType::TagDefinition);
        // Both start equal, so a freshly loaded form reports no changes.
        m_draft = m_baseline = TagDefinitionDraft(*record);
    } catch (...) {
        // std::current_exception() returns the exception only while it is being handled, so the
        // text has to be made inside the catch block.
        m_loadError = UserFacingMessage::text(std::current_exception());
    }
}

TagDefinitionFormModel::~TagDefinitionFormModel() = default;

QString TagDefinitionFormModel::title() const
{
    return m_draft.kind.germanLabel() + u" bearbeiten"_s;
}

QStringList TagDefinitionFormModel::issues() const
{
    return m_draft.issues();
}

// Compares values rather than remembering that an edit took place: typing a letter and deleting it
// again counts as unchanged.
bool TagDefinitionFormModel::hasChanges() const
{
    return m_draft != m_baseline;
}

// Doesn't ask for changes, so an untouched, valid draft can be saved too.
bool TagDefinitionFormModel::canSave() const
{
    return !m_loadError && issues().isEmpty();
}

// Returns true only when the repository call came back without throwing. On failure the draft is
// left as it is, and the message goes to failSave().
bool TagDefinitionFormModel::save()
{
    // Without this check the placeholder draft would be written over a definition that couldn't be
    // read.
    if (m_loadError) {
        failSave(*m_loadError);
        return false;
    }
    try {
        m_repository.updateTagDefinition(m_definitionID, m_draft, m_baseline);
        return true;
    } catch (...) {
        failSave(UserFacingMessage::text(std::current_exception()));
        return false;
    }
}

void TagDefinitionFormModel::setName(const QString &name)
{
    changeDraft([&](TagDefinitionDraft &draft) { draft.name = name; });
}

void TagDefinitionFormModel::setColor(const std::optional<TagColor> &color)
{
    changeDraft([&](TagDefinitionDraft &draft) { draft.color = color; });
}

void TagDefinitionFormModel::setIconName(const QString &iconName)
{
    // Choosing what is already shown keeps an absent symbol absent.
    if (iconName == shownIconName())
        return;
    changeDraft([&](TagDefinitionDraft &draft) { draft.iconName = iconName; });
}

void TagDefinitionFormModel::setImportance(const TagImportance &importance)
{
    // An absent importance is shown as Hint. Choosing Hint then returns here and leaves it absent,
    // so hasChanges() stays false; setting it would make the draft differ from the baseline with
    // nothing visibly changed.
    if (importance == shownImportance())
        return;
    changeDraft([&](TagDefinitionDraft &draft) { draft.importance = importance; });
}

// Inserting a scope already in the set or removing one that isn't leaves the set as it was, so
// repeated calls do no harm.
void TagDefinitionFormModel::setScope(TagScope scope, bool on)
{
    changeDraft([&](TagDefinitionDraft &draft) {
        if (on)
            draft.scopes.insert(scope);
        else
            draft.scopes.remove(scope);
    });
}

// known() is dereferenced only after isRecognized() has held. A kind this version doesn't
// recognise gives an empty text, for which the form adds no caption row.
QString TagDefinitionFormModel::kindFooter() const
{
    if (!m_draft.kind.isRecognized())
        return {};
    switch (*m_draft.kind.known()) {
    case TagKindValue::Group:
        return u"Gruppen fassen Karten nach eigenen Kategorien zusammen; eine Karte kann in "
               u"mehreren Gruppen sein."_s;
    case TagKindValue::Flag:
        return u"Ein wichtiger Hinweis erscheint direkt unter dem Kartentitel. Er ändert nichts "
               u"automatisch (Status, Zahlung, Termine)."_s;
    case TagKindValue::Marker:
        return u"Farbmarkierungen dienen der eigenen Sortierung; die Bedeutung legen Sie selbst "
               u"fest. Die Farbe kann später ohne Neuzuordnung geändert werden."_s;
    }
    return {};
}

QString TagDefinitionFormModel::namePrompt() const
{
    if (!m_draft.kind.isRecognized())
        return {};
    switch (*m_draft.kind.known()) {
    case TagKindValue::Group:
        return u"z. B. Stammkunden"_s;
    case TagKindValue::Flag:
        return u"z. B. Telefonnummer prüfen"_s;
    case TagKindValue::Marker:
        return u"z. B. Rückruf"_s;
    }
    return {};
}

// The extra symbol goes to the end and only if it isn't in the list yet, so a known symbol doesn't
// appear twice.
QStringList TagDefinitionFormModel::iconChoices() const
{
    QStringList choices = TagIcon::choices();
    // A symbol of a newer version stays selectable, so saving keeps it.
    if (m_draft.iconName && !choices.contains(*m_draft.iconName))
        choices.append(*m_draft.iconName);
    return choices;
}

// Supplies the symbol to display without storing it: the draft's own iconName stays empty until
// another symbol is chosen.
QString TagDefinitionFormModel::shownIconName() const
{
    return m_draft.iconName.value_or(u"flag"_s);
}

// An unrecognised importance is added at the end, so the form's indexOf(shownImportance()) finds
// it and the box can show it.
QList<TagImportance> TagDefinitionFormModel::importanceChoices() const
{
    QList<TagImportance> choices = TagImportance::selectableCases();
    if (m_draft.importance && !m_draft.importance->isRecognized())
        choices.append(*m_draft.importance);
    return choices;
}

TagImportance TagDefinitionFormModel::shownImportance() const
{
    return m_draft.importance.value_or(TagImportance(TagImportanceValue::Hint));
}

// An unrecognised value is shown with its raw text, for example "Unbekannt (abc)" for "abc". A
// recognised value other than Hint reads "Wichtig".
QString TagDefinitionFormModel::importanceLabel(const TagImportance &importance)
{
    if (!importance.isRecognized())
        return u"Unbekannt ("_s + importance.unrecognizedText() + u')';
    return importance == TagImportanceValue::Hint ? u"Hinweis"_s : u"Wichtig"_s;
}

// Returns nothing rather than an empty string when there are no such scopes; the form hides its
// label on that.
std::optional<QString> TagDefinitionFormModel::unknownScopesText() const
{
    if (m_draft.unknownScopes.isEmpty())
        return std::nullopt;
    return u"Weitere Bereiche einer neueren Version bleiben erhalten: "_s
        + m_draft.unknownScopes.join(u", "_s);
}

// Visit leaves the switch and gets the final return, which also gives the function a result after
// the last case.
QString TagDefinitionFormModel::scopeLabel(TagScope scope)
{
    switch (scope.value()) {
    case TagScopeValue::Client:
        return u"Kunde-Karten"_s;
    case TagScopeValue::Pet:
        return u"Tier-Karten"_s;
    case TagScopeValue::Visit:
        break;
    }
    return u"Besuch-Karten"_s;
}

// The single way from the setters to the draft. draftChanged goes out only when applyDraftEdit()
// returns true, and the form's refresh depends on that signal, so a new setter should come through
// here as well.
void TagDefinitionFormModel::changeDraft(const std::function<void(TagDefinitionDraft &)> &edit)
{
    if (applyDraftEdit(m_draft, edit))
        Q_EMIT draftChanged();
}

#include "moc_TagDefinitionFormModel.cpp"
