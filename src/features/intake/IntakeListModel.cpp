/*
 * Holds the state behind the booking intake list: the last overview read, the filter, the rows
 * that pass it and the selection. A new repository revision or showing the list leads to reload,
 * which reads the overview; setOverview then derives section counts, states and positions, and
 * recompute filters into m_rows and emits changed. A new filter or a new day enters at recompute
 * and reads nothing from the repository. Positions index the full overview while rows index the
 * filtered list, and rowOf translates between them.
 */
#include "features/intake/IntakeListModel.h"

#include "base/app/Logging.h"
#include "domain/intake/IntakeDecision.h"
#include "domain/trash/DeletionIndex.h"
#include "features/intake/IntakeRowListModel.h"
#include "features/shared/menus/CardOpenMenuItems.h"
#include "features/shared/navigation/MainNavigation.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

#include <QtCore/QSet>
#include <QtCore/QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

// navigation may be null; the model then keeps a selection of its own. Nothing is read from the
// repository here.
IntakeListModel::IntakeListModel(CRMRepository &repository, MainNavigation *navigation, SalonDayClock::Now now,
                                 QObject *parent)
    : QObject(parent),
      m_repository(repository),
      m_navigation(navigation),
      m_clock(new SalonDayClock(std::move(now), this)),
      m_rowsModel(new IntakeRowListModel(this))
{
    connect(&repository, &CRMRepository::revisionChanged, this, &IntakeListModel::revisionChanged);
    // "Letzte 7 Tage" and "Dieses Jahr" move on with the day.
    connect(m_clock, &SalonDayClock::dayChanged, this, &IntakeListModel::recompute);
    if (m_navigation) {
        connect(m_navigation, &MainNavigation::selectionChanged, this, &IntakeListModel::selectionChanged);
    }
}

IntakeListModel::~IntakeListModel() = default;

// A hidden list skips revisions, so showing it reads only if one was missed or the last read
// failed, which clears m_loadedRevision.
void IntakeListModel::setShown(bool shown)
{
    m_shown = shown;
    if (shown && m_loadedRevision != m_repository.revision())
        reload();
}

// The flag is set only for a shown list, as the first test ends the condition for a hidden one.
// With 20 revisions in one burst, the first queues the timer, 19 return early and one reload
// follows.
void IntakeListModel::revisionChanged()
{
    // A sync pass commits many times in a row; one read after the burst is enough. A hidden
    // list reads when it is shown again.
    if (!m_shown || std::exchange(m_reloadScheduled, true))
        return;
    QTimer::singleShot(0, this, [this] {
        // Cleared before reading, so a revision that arrives during reload queues another pass.
        m_reloadScheduled = false;
        if (m_shown && m_loadedRevision != m_repository.revision())
            reload();
    });
}

void IntakeListModel::reload()
{
    // Taken before the read: if the repository moves on meanwhile, the older number is stored and
    // the next comparison reads again.
    const qint64 revision = m_repository.revision();
    try {
        setOverview(m_repository.intakeOverview());
        m_loadError.reset();
        m_loadedRevision = revision;
    } catch (...) {
        // The last rows stay under the message; the next revision tries again.
        qCWarning(lcApp, "The booking intake list could not be read");
        m_loadError = UserFacingMessage::text(std::current_exception());
        m_loadedRevision.reset();
    }
    recompute();
}

// Derives what depends on the data but not on the filter; m_rows is out of date until recompute,
// which reload calls next. The counts cover the whole overview, and an item in two sections counts
// in both.
void IntakeListModel::setOverview(IntakeOverview overview)
{
    m_overview = std::move(overview);
    const QList<IntakeListItem> &items = m_overview.items;
    m_items = std::make_shared<const StoredRows<IntakeListItem>>(items);
    m_positions.clear();
    m_positions.reserve(items.size());
    m_sectionCounts.fill(0);
    QSet<QString> states;
    for (int position = 0; position < items.size(); ++position) {
        const IntakeListItem &item = items[position];
        // With a repeated id the first position wins, so item and rowOf lead to that one.
        if (!m_positions.contains(item.id()))
            m_positions.insert(item.id(), position);
        for (const IntakeSection section : item.sections)
            ++m_sectionCounts[std::size_t(section)];
        states.insert(item.record.state.rawValue());
    }
    m_states = QStringList(states.cbegin(), states.cend());
    // QSet has no fixed order; sorting by raw text keeps the state picker's entries from jumping
    // between reloads.
    std::sort(m_states.begin(), m_states.end());
}

void IntakeListModel::setFilter(const IntakeFilter &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    recompute();
}

// One matcher and one clock reading serve the whole pass, so all items meet the same bounds.
// Positions are collected in ascending order, which keeps the overview's order: if positions 1 and
// 3 of five items pass, they become rows 0 and 1. While no overview has been stored, m_items is
// null and the list comes out empty.
void IntakeListModel::recompute()
{
    QList<int> positions;
    if (m_items) {
        const IntakeFilter::Matcher matcher(m_filter, m_clock->now());
        const qsizetype count = m_items->size();
        for (int position = 0; position < count; ++position) {
            if (matcher.matches(m_items->row(position)))
                positions.append(position);
        }
    }
    m_rows = RowList<IntakeListItem>(m_items, std::move(positions));
    m_rowsModel->setRows(m_rows);
    // Comes last so that listeners find the new rows in place. It is sent even for identical rows,
    // since counts or the load error may have changed.
    Q_EMIT changed();
}

QString IntakeListModel::sectionLabel(IntakeSection section)
{
    switch (section) {
    case IntakeSection::ToComplete:
        return u"Zu ergänzen"_s;
    case IntakeSection::ToAssign:
        return u"Zuordnen"_s;
    case IntakeSection::Changes:
        return u"Änderungen / Probleme"_s;
    case IntakeSection::Done:
        break;
    }
    return u"Erledigt"_s;
}

// The count ignores period, species and state, so "Zuordnen (3)" can stand above an empty list.
QString IntakeListModel::sectionTitle(IntakeSection section) const
{
    return sectionLabel(section) + u" ("_s + QString::number(m_sectionCounts[std::size_t(section)]) + u')';
}

QString IntakeListModel::allStatesLabel()
{
    return u"Alle Zustände"_s;
}

QString IntakeListModel::stateLabel(const QString &rawState)
{
    return IntakeState::fromRawValue(rawState).germanLabel();
}

// The tests go from the widest cause to the narrowest: failed load, no bookings at all, none in
// this section, none left by the other filters. A load error is returned even while m_rows still
// holds earlier rows.
std::optional<IntakeListModel::EmptyState> IntakeListModel::emptyState() const
{
    if (m_loadError)
        return EmptyState{u"Termineingang konnte nicht geladen werden"_s, u"exclamationmark.triangle"_s, *m_loadError};
    if (m_overview.items.isEmpty()) {
        return EmptyState{u"Noch keine Termine übernommen"_s, u"tray"_s,
                          u"Vergangene Termine aus dem Online-Kalender erscheinen hier, sobald der Server sie "
                          u"übernommen hat und der Abgleich gelaufen ist."_s};
    }
    if (m_sectionCounts[std::size_t(m_filter.section)] == 0) {
        switch (m_filter.section) {
        case IntakeSection::ToComplete:
            return EmptyState{u"Keine offenen Termine"_s, u"checkmark.circle"_s,
                              u"Alle übernommenen Besuche sind ergänzt."_s};
        case IntakeSection::ToAssign:
            return EmptyState{u"Nichts zuzuordnen"_s, u"checkmark.circle"_s,
                              u"Alle übernommenen Termine sind einem Kunden und Tier zugeordnet."_s};
        case IntakeSection::Changes:
            return EmptyState{u"Keine Änderungen oder Probleme"_s, u"checkmark.circle"_s,
                              u"Der Kalender hat keine Änderung und kein Problem gemeldet."_s};
        case IntakeSection::Done:
            return EmptyState{u"Noch nichts erledigt"_s, u"tray"_s, u"Erledigte Termine erscheinen hier."_s};
        }
    }
    if (m_rows.isEmpty()) {
        return EmptyState{u"Keine passenden Termine"_s, u"line.3.horizontal.decrease.circle"_s,
                          u"Zeitraum, Tierart oder Zustand ändern."_s};
    }
    return std::nullopt;
}

std::optional<DetailRoute> IntakeListModel::selection() const
{
    return m_navigation ? m_navigation->selection() : m_ownSelection;
}

// With navigation, the signal comes back through the connection made in the constructor. Without
// it, exchange hands back the old route, so choosing the same one again stays silent.
void IntakeListModel::select(const DetailRoute &route)
{
    if (m_navigation) {
        m_navigation->selectEntry(route, false);
        return;
    }
    if (std::exchange(m_ownSelection, route) != route)
        Q_EMIT selectionChanged();
}

// −1 covers both an unknown id and a booking the filter hides. With positions {1, 3}, the booking
// at position 3 is in row 1.
int IntakeListModel::rowOf(const QUuid &intakeID) const
{
    const auto found = m_positions.constFind(intakeID);
    return found == m_positions.cend() ? -1 : int(m_rows.positions().indexOf(*found));
}

// Finds bookings the filter hides as well. The pointer leads into m_items, which the next load
// replaces, so it must not be kept across a reload.
const IntakeListItem *IntakeListModel::item(const QUuid &intakeID) const
{
    const auto found = m_positions.constFind(intakeID);
    return found == m_positions.cend() ? nullptr : &m_items->row(*found);
}

QList<MenuEntry> IntakeListModel::contextMenu(const QList<DetailRoute> &routes)
{
    if (routes.size() != 1 || routes.first().kind() != DetailRoute::Kind::Intake)
        return {};
    return contextMenu(routes.first().id());
}

QList<MenuEntry> IntakeListModel::contextMenu(const QUuid &intakeID)
{
    const IntakeListItem *found = item(intakeID);
    if (!found)
        return {};
    // Every action holds ids and this model by a guarded pointer: a reload under the open menu,
    // or the list going away, leaves nothing dangling.
    const QPointer<IntakeListModel> self(this);
    const DetailRoute intake = DetailRoute::intake(intakeID);
    QList<MenuEntry> entries = CardOpenMenuItems::entries(intake, [self, intake] {
        if (self)
            self->select(intake);
    }, m_openWindow);

    DeletionIndex hidden;
    try {
        hidden = m_repository.deletionIndex();
    } catch (const std::exception &) {
        // Without the trash every linked card is offered; opening a hidden one says so there.
        hidden = DeletionIndex::empty();
    }
    const BookingIntakeRecord &record = found->record;
    // Only cards that are linked and not in the trash get entries; if none qualifies, the
    // separator is left out too.
    QList<MenuEntry> linked;
    if (record.clientID && !hidden.clientIDs.contains(*record.clientID))
        linked.append(linkedCardItems(u"Kunde"_s, DetailRoute::client(*record.clientID), intakeID));
    if (record.petID && !hidden.petIDs.contains(*record.petID))
        linked.append(linkedCardItems(u"Tier"_s, DetailRoute::pet(*record.petID), intakeID));
    if (record.visitID && !hidden.visitIDs.contains(*record.visitID))
        linked.append(linkedCardItems(u"Besuch"_s, DetailRoute::visit(*record.visitID), intakeID));
    if (!linked.isEmpty()) {
        entries.append(MenuEntry::separator());
        entries.append(linked);
    }

    if (record.sourceChanged && !found->waitingForTransfer()) {
        entries.append(MenuEntry::separator());
        entries.append(MenuEntry::action(u"Gesehen"_s, [self, intakeID] {
            if (self)
                self->acknowledge(intakeID);
        }));
    }
    return entries;
}

QList<MenuEntry> IntakeListModel::linkedCardItems(const QString &title, const DetailRoute &route,
                                                  const QUuid &intakeID)
{
    // The window callback is copied into its action, which therefore doesn't need the model and
    // does nothing when no callback is set. The other action goes through the model and needs it
    // alive.
    const QPointer<IntakeListModel> self(this);
    return {MenuEntry::action(title + u" öffnen"_s,
                              [self, intakeID, route] {
                                  if (self)
                                      self->open(intakeID, route);
                              }),
            MenuEntry::action(title + u" in neuem Fenster öffnen"_s, [route, openWindow = m_openWindow] {
                if (openWindow)
                    openWindow(route);
            })};
}

// Each call makes its own request id. On success nothing is updated here; the rows change only
// with a reload. A failure becomes the menu message, provided the model still exists by then.
void IntakeListModel::acknowledge(const QUuid &intakeID)
{
    IntakeDecision decision;
    decision.requestID = QUuid::createUuid();
    decision.action = IntakeDecision::Action::Acknowledge;
    const QPointer<IntakeListModel> self(this);
    try {
        m_repository.decideIntake(intakeID, decision);
    } catch (...) {
        if (self)
            setMenuFailure(UserFacingMessage::text(std::current_exception()));
    }
}

// The intake is selected first, then the linked card becomes the detail path. Without navigation
// only the selection changes.
void IntakeListModel::open(const QUuid &intakeID, const DetailRoute &route)
{
    select(DetailRoute::intake(intakeID));
    if (m_navigation)
        m_navigation->setDetailPath({route});
}

// Signals each failure, even one with the same text as before, whereas dismissMenuFailure signals
// only if a message was set.
void IntakeListModel::setMenuFailure(const QString &message)
{
    m_menuFailure = message;
    Q_EMIT menuFailureChanged();
}

void IntakeListModel::dismissMenuFailure()
{
    if (std::exchange(m_menuFailure, std::nullopt))
        Q_EMIT menuFailureChanged();
}

#include "moc_IntakeListModel.cpp"
