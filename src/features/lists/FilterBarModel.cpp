/*
 * Holds the filter state behind one list's bar and turns it into labels, menu entries and chips.
 * Changes made here pass through setFilter(), which writes to the shared ListStateStore or,
 * without one, to m_ownFilter; the changed signal then tells the bar to read everything again.
 * Menus are built from the state of the moment, and their entries call back into the setters.
 * Definitions, counts, loading state and the day are pushed in from outside and lead to the same
 * signal.
 */
#include "features/lists/FilterBarModel.h"

#include "domain/visits/VisitStatus.h"
#include "features/lists/FilterBarTexts.h"
#include "features/lists/ListStateStore.h"

#include <array>

using namespace Qt::StringLiterals;

namespace {

// In the order of each enumeration's cases.
constexpr std::array<const char16_t *, 5> filterBarClientSortTexts{
    u"Name A–Z", u"Name Z–A", u"Letzter Besuch", u"Erster erfasster Besuch", u"Angelegt am (Karte)"};
constexpr std::array<const char16_t *, 4> filterBarPetSortTexts{u"Tiername", u"Besitzer", u"Letzter Besuch",
                                                                u"Angelegt am (Karte)"};
constexpr std::array<const char16_t *, 4> filterBarGroupingTexts{u"Datum", u"Tiere", u"Kunden", u"Keine"};

// The enumeration value is the index into the table, without a range check, so a new case needs
// its text at the same position. The three overloads let filterBarPickerEntries() find the right
// table by type.
QString filterBarOrderText(ClientSort sort)
{
    return QString::fromUtf16(filterBarClientSortTexts[size_t(sort)]);
}

QString filterBarOrderText(PetSort sort)
{
    return QString::fromUtf16(filterBarPetSortTexts[size_t(sort)]);
}

QString filterBarOrderText(VisitGroupingMode grouping)
{
    return QString::fromUtf16(filterBarGroupingTexts[size_t(grouping)]);
}

/** The period menu's entry: the label of the preset, but "Dieser Monat" rather than its name. */
QString filterBarPresetText(PeriodPreset preset, CalendarDate today)
{
    // Custom gets an ellipsis because it opens an editor instead of taking effect at once.
    switch (preset) {
    case PeriodPreset::Month:
        return u"Dieser Monat"_s;
    case PeriodPreset::Year:
        return u"Dieses Jahr"_s;
    case PeriodPreset::Custom:
        return PeriodSelection(preset).germanLabel(today) + u" …"_s;
    default:
        return PeriodSelection(preset).germanLabel(today);
    }
}

// Sets a definite state, so calling it twice with the same `on` changes nothing more, unlike a
// toggle.
template <typename T>
void filterBarSetMember(QSet<T> &set, const T &value, bool on)
{
    if (on)
        set.insert(value);
    else
        set.remove(value);
}

/** A disabled line of text, for a menu that has nothing to offer. */
MenuEntry filterBarNote(const QString &text)
{
    MenuEntry entry;
    entry.title = text;
    entry.enabled = false;
    return entry;
}

/** One choice of a picker: choosing the chosen one again keeps it. */
template <typename Value>
QList<MenuEntry> filterBarPickerEntries(const auto &cases, Value current, const std::function<void(Value)> &choose)
{
    // Callers name Value explicitly, since a lambda cannot be deduced against the std::function
    // parameter.
    QList<MenuEntry> entries;
    for (const Value value : cases) {
        // `choose` is captured by copy: the reference points to a temporary of the caller that is
        // gone by the time an entry is chosen.
        MenuEntry entry = MenuEntry::action(filterBarOrderText(value), [choose, value] { choose(value); });
        entry.checkable = true;
        entry.checked = value == current;
        entry.keepsCheck = true;
        entries.append(entry);
    }
    return entries;
}

} // namespace

// A null store is allowed. The model then works on m_ownFilter and sends changed itself, so there
// is nothing to connect.
FilterBarModel::FilterBarModel(ListKind kind, ListStateStore *store, CalendarDate today, QObject *parent)
    : QObject(parent)
    , m_kind(kind)
    , m_store(store)
    , m_today(today)
{
    if (!store)
        return;
    // The store reports filters of all list kinds; those of other lists are ignored here, which
    // spares the bar a needless sync.
    connect(store, &ListStateStore::filterChanged, this, [this](ListKind changed) {
        if (changed == m_kind)
            Q_EMIT this->changed();
    });
    connect(store, &ListStateStore::savedViewsChanged, this, &FilterBarModel::changed);
    connect(store, &ListStateStore::returnSectionChanged, this, &FilterBarModel::changed);
}

// Hands out a reference, so code that needs the old values across a write has to copy them first,
// as update() does.
const ListFilter &FilterBarModel::filter() const
{
    return m_store ? m_store->filter(m_kind) : m_ownFilter;
}

// With a store, changed comes back through the store's filterChanged signal and is not sent here,
// which would report the change twice. Without a store it is sent here, and just for a filter that
// really differs.
void FilterBarModel::setFilter(const ListFilter &filter)
{
    if (m_store) {
        m_store->setFilter(m_kind, filter);
    } else if (filter != m_ownFilter) {
        m_ownFilter = filter;
        Q_EMIT changed();
    }
    // Sent on each write, even one that leaves the filter equal, so it reports the act of writing
    // rather than a difference.
    Q_EMIT filterWritten();
}

void FilterBarModel::setDefinitions(const QList<TagDefinitionRecord> &definitions)
{
    if (definitions == m_definitions)
        return;
    m_definitions = definitions;
    Q_EMIT changed();
}

// Takes both counts together, so that a new result leads to one changed signal and not to two with
// a mixed state between them.
void FilterBarModel::setCounts(int resultCount, int undatedCount)
{
    if (resultCount == m_resultCount && undatedCount == m_undatedCount)
        return;
    m_resultCount = resultCount;
    m_undatedCount = undatedCount;
    Q_EMIT changed();
}

void FilterBarModel::setLoading(bool loading)
{
    // exchange() stores the new value and returns the old one, so the signal goes out when the two
    // differ.
    if (std::exchange(m_loading, loading) != loading)
        Q_EMIT changed();
}

// Two std::function objects cannot be compared, so this signals on each call. An empty action is
// allowed and hides the undated button.
void FilterBarModel::setShowUndatedAction(std::function<void()> action)
{
    m_showUndated = std::move(action);
    Q_EMIT changed();
}

// Labels and chip titles are worked out from this date, so a new day has to reach the bar even
// when the filter stays as it is.
void FilterBarModel::setToday(CalendarDate today)
{
    if (today == m_today)
        return;
    m_today = today;
    Q_EMIT changed();
}

// Works on a copy and writes it back once, so a change to several fields, as in choosePeriod(),
// arrives as one step. `change` has run before this returns, which is why callers may capture by
// reference.
void FilterBarModel::update(const std::function<void(ListFilter &)> &change)
{
    ListFilter next = filter();
    change(next);
    setFilter(next);
}

// Other has no segment; while it is chosen no entry is checked, and moreMenu() shows it instead.
QList<FilterBarModel::SpeciesSegment> FilterBarModel::speciesSegments() const
{
    const SpeciesFilter current = filter().species;
    QList<SpeciesSegment> segments;
    for (const SpeciesFilter species : {SpeciesFilter::All, SpeciesFilter::Dog, SpeciesFilter::Cat})
        segments.append({FilterBarTexts::speciesTitle(species), species, species == current});
    return segments;
}

QString FilterBarModel::speciesHelp()
{
    return u"Alle / Hunde / Katzen (Unbekannt/Sonstige unter „Weitere Filter“)"_s;
}

void FilterBarModel::setSpecies(SpeciesFilter species)
{
    update([species](ListFilter &f) { f.species = species; });
}

QString FilterBarModel::periodLabel() const
{
    return FilterBarTexts::periodTitle(m_kind, filter().period, m_today);
}

QString FilterBarModel::periodHelp() const
{
    return m_kind == ListKind::Visits ? u"Zeitraum nach Besuchsdatum"_s
                                      : u"Mindestens ein Besuch im Zeitraum (nicht das Anlegedatum der Karte)"_s;
}

// The presets act at once and carry a check mark. The custom entry merely asks for the editor; the
// filter changes when the editor's period comes back through setPeriod().
QList<MenuEntry> FilterBarModel::periodMenu()
{
    const PeriodPreset current = filter().period.preset;
    QList<MenuEntry> entries;
    for (const PeriodPreset preset :
         {PeriodPreset::All, PeriodPreset::Today, PeriodPreset::Week, PeriodPreset::Month, PeriodPreset::Year}) {
        MenuEntry entry = MenuEntry::action(filterBarPresetText(preset, m_today), [this, preset] { choosePeriod(preset); });
        entry.checkable = true;
        entry.checked = preset == current;
        entries.append(entry);
    }
    entries.append(MenuEntry::action(filterBarPresetText(PeriodPreset::Custom, m_today),
                                     [this] { Q_EMIT customPeriodRequested(); }));
    return entries;
}

void FilterBarModel::choosePeriod(PeriodPreset preset)
{
    update([preset](ListFilter &f) {
        f.period = PeriodSelection(preset);
        // Entries without a date belong to no period, so choosing one lifts the undated condition.
        // All sets no limit and leaves that condition alone.
        if (preset != PeriodPreset::All)
            f.undatedOnly = false;
    });
}

void FilterBarModel::setPeriod(const PeriodSelection &period)
{
    update([&period](ListFilter &f) { f.period = period; });
}

// Adds the number of chosen values: with three selected, the word is followed by " (3)"; with
// none, it stands alone.
QString FilterBarModel::tagMenuLabel(const TagKind &kind) const
{
    // Copied, because `selected` points into this filter and must stay valid to the end of the
    // method.
    const ListFilter current = filter();
    const QSet<QUuid> *selected = current.tags.setFor(kind);
    const QString word = FilterBarTexts::tagMenuWord(kind);
    if (!selected || selected->isEmpty())
        return word;
    return word + u" ("_s + QString::number(selected->size()) + u')';
}

QString FilterBarModel::tagMenuHelp(const TagKind &kind) const
{
    return FilterBarTexts::tagScope(m_kind).filterLabel(kind)
        + u": mehrere Werte = oder; zusammen mit anderen Filtern = und"_s;
}

// Returns the definitions of one kind that can be used in the given scope, in the order of
// m_definitions and with archived ones included.
QList<TagDefinitionRecord> FilterBarModel::offered(const TagKind &kind, TagScope scope) const
{
    QList<TagDefinitionRecord> result;
    for (const TagDefinitionRecord &definition : m_definitions) {
        if (definition.kind == kind && definition.scopes().contains(scope))
            result.append(definition);
    }
    return result;
}

QList<MenuEntry> FilterBarModel::tagMenu(const TagKind &kind)
{
    const ListFilter current = filter();
    const QSet<QUuid> *selectedSet = current.tags.setFor(kind);
    // A kind without a set of its own is treated like one with nothing selected.
    const QSet<QUuid> selected = selectedSet ? *selectedSet : QSet<QUuid>();
    const QList<TagDefinitionRecord> definitions = offered(kind, FilterBarTexts::tagScope(m_kind));

    QList<MenuEntry> entries;
    if (definitions.isEmpty())
        entries.append(filterBarNote(FilterBarTexts::tagMenuEmptyText(m_kind, kind)));
    for (const TagDefinitionRecord &definition : definitions) {
        // Archived definitions stay in the menu with a mark, so that a selected one can still be
        // switched off here.
        const QString title = definition.displayName() + (definition.isArchived ? u" (archiviert)"_s : QString());
        // The bool is ignored because toggleTag() goes by what the filter holds at the time, not
        // by the state the entry showed.
        entries.append(toggleEntry(title, selected.contains(definition.id),
                                   [this, id = definition.id, kind](bool) { toggleTag(id, kind); }));
    }
    // Depends on the selection and not on the entries above, so ids without a definition, which
    // have neither entry nor chip, can be cleared here too.
    if (!selected.isEmpty()) {
        entries.append(MenuEntry::separator());
        entries.append(MenuEntry::action(u"Auswahl aufheben"_s, [this, kind] { clearTags(kind); }));
    }
    return entries;
}

void FilterBarModel::toggleTag(const QUuid &id, const TagKind &kind)
{
    update([&](ListFilter &f) { f.tags.toggle(id, kind); });
}

void FilterBarModel::clearTags(const TagKind &kind)
{
    update([&kind](ListFilter &f) {
        if (QSet<QUuid> *selected = f.tags.setFor(kind))
            selected->clear();
    });
}

// Builds a checkable entry from the state at the time of the call. It does not update itself; the
// menu has to be built again after a change.
MenuEntry FilterBarModel::toggleEntry(const QString &title, bool on, std::function<void(bool)> trigger) const
{
    MenuEntry entry;
    entry.title = title;
    entry.checkable = true;
    entry.checked = on;
    entry.trigger = std::move(trigger);
    return entry;
}

// Collects the conditions without a button of their own. Which of them appear depends on the list
// kind: species for all, "Noch ohne Besuch" for clients and pets, inherited flags for pets and
// visits, owner groups for pets, and the remainder for visits.
QList<MenuEntry> FilterBarModel::moreMenu()
{
    const ListFilter current = filter();
    const bool clients = m_kind == ListKind::Clients;
    const bool pets = m_kind == ListKind::Pets;
    const bool visits = m_kind == ListKind::Visits;

    QList<MenuEntry> entries;
    entries.append(toggleEntry(u"Unbekannt / Sonstige Tierart"_s, current.species == SpeciesFilter::Other,
                               [this](bool on) { setOtherSpecies(on); }));
    if (clients || pets) {
        entries.append(toggleEntry(u"Noch ohne Besuch"_s, current.withoutVisits,
                                   [this](bool on) { setWithoutVisits(on); }));
    }
    if (pets || visits) {
        entries.append(toggleEntry(u"Flags inklusive Hinweise vom Kunden/Tier"_s, current.includeInheritedFlags,
                                   [this](bool on) { setIncludeInheritedFlags(on); }));
    }
    if (pets) {
        QList<MenuEntry> groups;
        // Asks for the Client scope, though this is the pet list, because these are groups of the
        // pet's owner.
        for (const TagDefinitionRecord &group : offered(TagKindValue::Group, TagScopeValue::Client)) {
            groups.append(toggleEntry(group.displayName(), current.ownerGroups.contains(group.id),
                                      [this, id = group.id](bool on) { setOwnerGroup(id, on); }));
        }
        // Keeps the submenu from opening empty.
        if (groups.isEmpty())
            groups.append(filterBarNote(u"Keine Kundengruppen"_s));
        entries.append(MenuEntry::submenu(u"Kundengruppe"_s, groups));
    }
    if (!visits)
        return entries;

    QList<MenuEntry> statuses;
    // Runs over the table of the enumeration, so a status added there appears without a change
    // here. The filter keeps the raw text, not the label.
    for (const auto &[status, raw] : EnumTexts<VisitStatusValue>::table) {
        const QString rawText = QString::fromLatin1(raw);
        statuses.append(toggleEntry(VisitStatus(status).germanLabel(), current.statuses.contains(rawText),
                                    [this, rawText](bool on) { setStatus(rawText, on); }));
    }
    entries.append(MenuEntry::submenu(u"Status"_s, statuses));

    QList<MenuEntry> payments;
    for (const QString &raw : {u"cash"_s, u"card"_s, u"paypal"_s, u"none"_s}) {
        payments.append(toggleEntry(FilterBarTexts::paymentTitle(raw), current.payments.contains(raw),
                                    [this, raw](bool on) { setPayment(raw, on); }));
    }
    entries.append(MenuEntry::submenu(u"Zahlungsart"_s, payments));

    // Two entries for one optional value, so checking one replaces the other and unchecking
    // returns to no condition. An unset optional equals neither true nor false, so both are then
    // unchecked.
    entries.append(MenuEntry::submenu(
        u"Betrag"_s,
        {toggleEntry(u"Mit Betrag"_s, current.amountKnown == true,
                     [this](bool on) { setAmountKnown(on ? std::optional(true) : std::nullopt); }),
         toggleEntry(u"Ohne Betrag"_s, current.amountKnown == false,
                     [this](bool on) { setAmountKnown(on ? std::optional(false) : std::nullopt); })}));
    entries.append(toggleEntry(u"Nur ohne Besuchsdatum"_s, current.undatedOnly,
                               [this](bool on) { setUndatedOnly(on); }));
    return entries;
}

void FilterBarModel::setOtherSpecies(bool on)
{
    // Switching off leads to All, not to the species chosen before.
    setSpecies(on ? SpeciesFilter::Other : SpeciesFilter::All);
}

void FilterBarModel::setWithoutVisits(bool on)
{
    update([on](ListFilter &f) { f.withoutVisits = on; });
}

void FilterBarModel::setIncludeInheritedFlags(bool on)
{
    update([on](ListFilter &f) { f.includeInheritedFlags = on; });
}

void FilterBarModel::setOwnerGroup(const QUuid &id, bool on)
{
    update([&](ListFilter &f) { filterBarSetMember(f.ownerGroups, id, on); });
}

void FilterBarModel::setStatus(const QString &raw, bool on)
{
    update([&](ListFilter &f) { filterBarSetMember(f.statuses, raw, on); });
}

void FilterBarModel::setPayment(const QString &raw, bool on)
{
    update([&](ListFilter &f) { filterBarSetMember(f.payments, raw, on); });
}

void FilterBarModel::setAmountKnown(std::optional<bool> known)
{
    update([known](ListFilter &f) { f.amountKnown = known; });
}

// Counterpart of choosePeriod(): undated entries match no period, so switching on resets the
// period to all. Switching off does not bring the earlier period back.
void FilterBarModel::setUndatedOnly(bool on)
{
    update([on](ListFilter &f) {
        f.undatedOnly = on;
        if (on)
            f.period = PeriodSelection::all();
    });
}

QString FilterBarModel::orderTitle() const
{
    return m_kind == ListKind::Visits ? u"Gruppieren"_s : u"Sortierung"_s;
}

// Visits are grouped rather than sorted, so they leave the switch and take the final return, which
// also gives the compiler a result on every path.
QString FilterBarModel::orderValue() const
{
    const ListFilter current = filter();
    switch (m_kind) {
    case ListKind::Clients:
        return filterBarOrderText(current.clientSort);
    case ListKind::Pets:
        return filterBarOrderText(current.petSort);
    case ListKind::Visits:
        break;
    }
    return filterBarOrderText(current.grouping);
}

// Offers the sort orders of the list kind, or the groupings for visits. The choice is written into
// the filter, so orderValue() shows it after the next sync.
QList<MenuEntry> FilterBarModel::orderMenu()
{
    const ListFilter current = filter();
    switch (m_kind) {
    case ListKind::Clients:
        return filterBarPickerEntries<ClientSort>(allClientSorts, current.clientSort, [this](ClientSort sort) {
            update([sort](ListFilter &f) { f.clientSort = sort; });
        });
    case ListKind::Pets:
        return filterBarPickerEntries<PetSort>(allPetSorts, current.petSort, [this](PetSort sort) {
            update([sort](ListFilter &f) { f.petSort = sort; });
        });
    case ListKind::Visits:
        break;
    }
    return filterBarPickerEntries<VisitGroupingMode>(allVisitGroupingModes, current.grouping,
                                                     [this](VisitGroupingMode grouping) {
                                                         update([grouping](ListFilter &f) { f.grouping = grouping; });
                                                     });
}

// The store keeps the views of all lists; this returns copies of those for this kind, and an empty
// list without a store.
QList<SavedListView> FilterBarModel::views() const
{
    QList<SavedListView> result;
    if (!m_store)
        return result;
    for (const SavedListView &view : m_store->savedViews()) {
        if (view.kind == m_kind)
            result.append(view);
    }
    return result;
}

// Each view appears twice, once to apply it and once in the submenu for deleting it. With no views
// there is a note instead and no submenu. Entries carry the view's id, since two views could bear
// the same name.
QList<MenuEntry> FilterBarModel::viewsMenu()
{
    const QList<SavedListView> saved = views();
    QList<MenuEntry> entries;
    if (saved.isEmpty())
        entries.append(filterBarNote(u"Noch keine gespeicherten Ansichten"_s));
    QList<MenuEntry> deletions;
    for (const SavedListView &view : saved) {
        entries.append(MenuEntry::action(view.name, [this, id = view.id] { applyView(id); }));
        MenuEntry deletion = MenuEntry::action(view.name, [this, id = view.id] { deleteView(id); });
        deletion.symbolName = u"trash"_s;
        deletions.append(deletion);
    }
    if (!deletions.isEmpty())
        entries.append(MenuEntry::submenu(u"Ansicht löschen"_s, deletions));
    entries.append(MenuEntry::separator());
    // Asks for the name dialog by signal, as this class has no widgets; the name comes back
    // through saveView().
    MenuEntry save = MenuEntry::action(u"Ansicht speichern …"_s, [this] { Q_EMIT saveViewRequested(); });
    save.enabled = canSaveViews();
    entries.append(save);
    return entries;
}

void FilterBarModel::applyView(const QUuid &id)
{
    // Looks the view up when it is chosen; an id that has gone by then does nothing. views()
    // returns copies, so the filter passed on stays valid while listeners react to the write.
    for (const SavedListView &view : views()) {
        if (view.id == id) {
            setFilter(view.filter);
            return;
        }
    }
}

void FilterBarModel::deleteView(const QUuid &id)
{
    if (m_store)
        m_store->deleteView(id);
}

void FilterBarModel::saveView(const QString &name)
{
    if (m_store)
        m_store->saveView(name, m_kind);
}

// Counts conditions for this list kind, so what the kind does not read need not enable the reset
// button.
bool FilterBarModel::canReset() const
{
    return filter().activeConditionCount(m_kind) > 0;
}

void FilterBarModel::reset()
{
    setFilter(filter().withoutConditions());
}

QString FilterBarModel::resultText() const
{
    // While loading, the stored count may belong to the previous filter, so the loading text takes
    // its place.
    return m_loading ? FilterBarTexts::loadingText() : FilterBarTexts::resultText(m_kind, m_resultCount);
}

QList<FilterBarChip> FilterBarModel::chips() const
{
    return FilterBarChip::build(m_kind, filter(), m_definitions, m_today);
}

// Builds the chips from the current filter instead of relying on those on screen. An id whose
// condition has gone meanwhile finds no match, and nothing is written.
void FilterBarModel::removeChip(const QString &id)
{
    for (const FilterBarChip &chip : chips()) {
        if (chip.id == id) {
            // The chip belongs to the list this loop holds, so its function outlives the sync that
            // the write sets off.
            update(chip.remove);
            return;
        }
    }
}

// Needs a finished count of at least one and an action to run; a button without an action would do
// nothing.
bool FilterBarModel::showsUndatedButton() const
{
    return !m_loading && m_undatedCount >= 1 && m_showUndated;
}

QString FilterBarModel::undatedText() const
{
    return u"Ohne Besuchsdatum: "_s + QString::number(m_undatedCount);
}

QString FilterBarModel::undatedHelp()
{
    return u"Einträge, deren Besuch kein Datum hat – sie werden keinem Zeitraum zugeordnet. "
           u"Klicken zeigt diese Besuche."_s;
}

// Runs the action given from outside and leaves the filter alone; any change to it is up to that
// action.
void FilterBarModel::showUndated()
{
    if (m_showUndated)
        m_showUndated();
}

// Empty for clients and pets and without a store; the bar then hides the return chip.
std::optional<SidebarSection> FilterBarModel::returnSection() const
{
    if (m_kind != ListKind::Visits || !m_store)
        return std::nullopt;
    return m_store->returnSection();
}

#include "moc_FilterBarModel.cpp"
