/*
 * Holds the input for one new tag and looks up whether its name is already taken within the same
 * kind. The setters for name and symbol run refreshExisting() before they emit changed(), so a
 * listener sees an existing() that fits the new input; the colour plays no part in the match. The
 * lookup uses a hash that readDefinitions() refills only when the repository's revision differs
 * from the last one read. create() passes the input to the repository and turns an exception into
 * message().
 */
#include "features/organisation/tags/QuickTagSheetModel.h"

#include "domain/tags/TagDefinitionDraft.h"
#include "domain/tags/TagIcon.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

// The colour starts with the default of a group draft whatever kind is requested. That does no
// harm for a flag, because create() and previewColor() leave m_color out there.
QuickTagSheetModel::QuickTagSheetModel(CRMRepository &repository, const QuickTagRequest &request,
                                       QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_request(request),
      m_icon(QString::fromUtf16(initialIcon)),
      m_color(TagDefinitionDraft(TagKind(TagKindValue::Group)).color)
{
    // Another window may add or rename a definition while the sheet is open.
    connect(&repository, &CRMRepository::revisionChanged, this, [this] {
        refreshExisting();
        Q_EMIT changed();
    });
    // A flag can have a match before anything is typed, since its starting symbol already supplies
    // a name.
    refreshExisting();
}

QuickTagSheetModel::~QuickTagSheetModel() = default;

bool QuickTagSheetModel::isFlag() const
{
    return m_request.kind == TagKindValue::Flag;
}

QString QuickTagSheetModel::title() const
{
    return (isFlag() ? u"Neues Flag für „"_s : u"Neue Gruppe für „"_s) + m_request.ownerName
        + u"“"_s;
}

void QuickTagSheetModel::setName(const QString &name)
{
    if (m_name == name)
        return;
    m_name = name;
    refreshExisting();
    Q_EMIT changed();
}

void QuickTagSheetModel::setIcon(const QString &icon)
{
    if (m_icon == icon)
        return;
    m_icon = icon;
    refreshExisting();
    Q_EMIT changed();
}

void QuickTagSheetModel::setColor(const std::optional<TagColor> &color)
{
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT changed();
}

std::optional<QString> QuickTagSheetModel::existingText() const
{
    if (!m_existing)
        return std::nullopt;
    const QString name = u"„"_s + m_existing->displayName();
    if (isFlag())
        return name + u"“ gibt es schon – das vorhandene Flag wird zugewiesen."_s;
    return name + u"“ gibt es schon – die vorhandene Gruppe wird zugewiesen (ihre Farbe bleibt)."_s;
}

bool QuickTagSheetModel::canChooseColor() const
{
    return !m_existing;
}

bool QuickTagSheetModel::canCreate() const
{
    return isFlag() || !cleaned(m_name).isEmpty();
}

bool QuickTagSheetModel::create()
{
    try {
        // The kind decides what is sent: a flag passes its symbol and no colour, a group its
        // colour and no symbol. m_existing is not handed over, so it serves the display and does
        // not steer the save.
        m_repository.quickCreateTag(m_request.kind, m_name,
                                    isFlag() ? std::optional(m_icon) : std::nullopt,
                                    isFlag() ? std::nullopt : m_color, m_request.owner);
        return true;
    } catch (...) {
        m_message = UserFacingMessage::text(std::current_exception());
        // Name, symbol and colour are left as they were, so the user can try again with the same
        // input.
        Q_EMIT changed();
        return false;
    }
}

TagColor QuickTagSheetModel::previewColor() const
{
    if (isFlag())
        return TagColorValue::Orange;
    if (m_existing && m_existing->color)
        return *m_existing->color;
    return m_color.value_or(TagColor(TagColorValue::Blue));
}

QString QuickTagSheetModel::previewSymbol() const
{
    return isFlag() ? m_icon : u"folder.fill"_s;
}

QString QuickTagSheetModel::previewText() const
{
    const QString name = cleaned(m_name);
    if (!name.isEmpty() || isFlag())
        return name;
    return u"Name"_s;
}

bool QuickTagSheetModel::previewIsPlaceholder() const
{
    return !isFlag() && cleaned(m_name).isEmpty();
}

QString QuickTagSheetModel::previewAccessibleName() const
{
    const QString name = cleaned(m_name);
    return name.isEmpty() ? TagIcon::label(m_icon) : name;
}

QString QuickTagSheetModel::cleaned(const QString &text)
{
    return TagDefinitionDraft::normalizedName(text);
}

void QuickTagSheetModel::refreshExisting()
{
    QString name = cleaned(m_name);
    // An unnamed flag is named after its symbol, so that is the name to look for.
    if (name.isEmpty() && isFlag())
        name = TagIcon::label(m_icon);
    // Has to come before the search, because a refill clears the hash and would invalidate an
    // iterator taken earlier.
    readDefinitions();
    // readDefinitions() stores no empty key, so a name whose key is empty finds nothing.
    const auto found = m_byKey.constFind(TagDefinitionDraft::matchingKey(name));
    m_existing = found == m_byKey.cend() ? std::nullopt : std::optional(*found);
}

void QuickTagSheetModel::readDefinitions()
{
    const qint64 revision = m_repository.revision();
    if (m_readRevision == revision)
        return;
    m_byKey.clear();
    // Noted before the read, so a read that throws is not repeated with every keystroke but only
    // at another revision. The hash is already cleared by then, so no match from an older revision
    // survives the failure.
    m_readRevision = revision;
    try {
        // Definition order, as existingDefinition() walks it: the first of a name wins.
        for (const TagDefinitionRecord &definition : m_repository.tagDefinitions(true, false)) {
            if (definition.kind != m_request.kind)
                continue;
            const QString key = TagDefinitionDraft::matchingKey(definition.name);
            // QHash::insert() replaces an entry with the same key. If two definitions share a key,
            // the check keeps the first and skips the second.
            if (!key.isEmpty() && !m_byKey.contains(key))
                m_byKey.insert(key, definition);
        }
        m_lookupError.reset();
    } catch (...) {
        m_lookupError = UserFacingMessage::text(std::current_exception());
    }
}

#include "moc_QuickTagSheetModel.cpp"
