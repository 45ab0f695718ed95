/*
 * Holds one store's list settings in memory and mirrors them to the settings as a single JSON
 * document. The constructor runs load(), which decodes member by member, so damage in one leaves
 * the others intact. After that a change to a stored field goes through schedulePersist(), which
 * marks a write as pending and starts the timer; the timer, an explicit flush() or the destructor
 * then leads to writeDocument(), which encodes the whole state again. A null defaults pointer cuts
 * this path at schedulePersist(), so nothing ever becomes pending.
 */
#include "features/lists/ListStateStore.h"

#include "base/app/Logging.h"
#include "base/error/TandorError.h"
#include "base/json/JsonObjectWriter.h"
#include "base/json/JsonReader.h"
#include "base/json/JsonWriter.h"
#include "base/text/StrictBase64.h"
#include "base/text/UuidText.h"
#include "features/session/StoreDisplayInfo.h"
#include "platform/UserDefaults.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QHash>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Fifty times 200 busy saved views (about 155 kB); anything larger is not ours.
constexpr qsizetype listStateMaxDocumentBytes = 8 * 1024 * 1024;

// These names are the stored format. After a rename load() finds the old member missing: the field
// keeps its default, and for every key but visitColumns the document then counts as partly
// unreadable.
constexpr QStringView listStateClientsKey = u"clients";
constexpr QStringView listStatePetsKey = u"pets";
constexpr QStringView listStateVisitsKey = u"visits";
constexpr QStringView listStateStatisticsKey = u"statistics";
constexpr QStringView listStatePinnedKey = u"pinnedGroups";
constexpr QStringView listStateViewsKey = u"savedViews";
constexpr QStringView listStateColumnsKey = u"visitColumns";

QStringView listStateFilterKey(ListKind kind)
{
    switch (kind) {
    case ListKind::Clients:
        return listStateClientsKey;
    case ListKind::Pets:
        return listStatePetsKey;
    case ListKind::Visits:
        // Leaves the switch for the final return, so every path gives a key; without a default
        // label a compiler can still warn about an unhandled kind.
        break;
    }
    return listStateVisitsKey;
}

// The member's value, or nothing when the key is missing.
const JSONValue *listStateMember(const JSONValue::Object &members, QStringView key)
{
    const auto found = members.find(key.toString());
    return found == members.end() ? nullptr : &found->second;
}

// Decodes one member on its own, so that a bad one costs only itself.
template <typename T, typename Decode>
std::optional<T> listStateDecoded(const JSONValue::Object &members, QStringView key,
                                  Decode decode)
{
    const JSONValue *member = listStateMember(members, key);
    // A missing member and one whose decoder throws TandorError give the same empty result; the
    // caller treats both as skipped.
    if (!member)
        return std::nullopt;
    try {
        return decode(*member);
    } catch (const TandorError &) {
        return std::nullopt;
    }
}

} // namespace

ListStateStore::ListStateStore(const QString &storeKey, UserDefaults *defaults, QObject *parent)
    : QObject(parent)
    , m_key(UserDefaults::listState.key(storeKey))
    , m_storeKey(storeKey)
    , m_defaults(defaults)
{
    m_writeTimer.setSingleShot(true);
    m_writeTimer.setInterval(writeDelayMs);
    connect(&m_writeTimer, &QTimer::timeout, this, &ListStateStore::flush);
    // Nobody can be connected yet, so a problem found while loading waits in m_loadNotice instead
    // of going out as a signal.
    load();
}

ListStateStore::~ListStateStore()
{
    // Whoever listens for failures may be going away too, so a failure here is only logged.
    if (m_writePending && !writeDocument())
        qCWarning(lcApp, "List state could not be written on close");
}

QString ListStateStore::storeKey(const StoreDisplayInfo &info)
{
    // A change to the hashed text or to the digest length gives another key, and state stored
    // under the old one is no longer found.
    const QByteArray digest = QCryptographicHash::hash(info.locationDescription.toUtf8(),
                                                       QCryptographicHash::Sha256);
    return enumRawValue(info.environment) + u'.' + QString::fromLatin1(digest.left(6).toHex());
}

bool ListStateStore::persistsFor(const StoreDisplayInfo &info)
{
    return info.environment != StoreEnvironment::Test;
}

void ListStateStore::setFilter(ListKind kind, const ListFilter &filter)
{
    // The enum value is the array index, so the kinds must stay within 0 to 2.
    if (storeValue(m_filters[size_t(kind)], filter))
        Q_EMIT filterChanged(kind);
}

void ListStateStore::setStatistics(const StatisticsFilter &filter)
{
    if (storeValue(m_statistics, filter))
        Q_EMIT statisticsChanged();
}

void ListStateStore::setPinnedGroups(const QList<QUuid> &groups)
{
    if (storeValue(m_pinnedGroups, groups))
        Q_EMIT pinnedGroupsChanged();
}

void ListStateStore::togglePin(const QUuid &groupID)
{
    // removeOne() answers false when the id was not pinned, which is the cue to append. With [A,
    // B], toggling A gives [B], and toggling it again gives [B, A].
    if (!m_pinnedGroups.removeOne(groupID))
        m_pinnedGroups.append(groupID);
    schedulePersist();
    Q_EMIT pinnedGroupsChanged();
}

void ListStateStore::setSavedViews(const QList<SavedListView> &views)
{
    if (storeValue(m_savedViews, views))
        Q_EMIT savedViewsChanged();
}

void ListStateStore::saveView(const QString &name, ListKind kind)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    // The new id is what tells views apart, so two of them may carry the same name.
    m_savedViews.append({QUuid::createUuid(), trimmed, kind, filter(kind)});
    schedulePersist();
    Q_EMIT savedViewsChanged();
}

void ListStateStore::deleteView(const QUuid &id)
{
    const qsizetype removed =
        m_savedViews.removeIf([&id](const SavedListView &view) { return view.id == id; });
    // An unknown id still schedules a write, as the setters do for an equal value, but sends no
    // signal.
    schedulePersist();
    if (removed > 0)
        Q_EMIT savedViewsChanged();
}

void ListStateStore::setVisitColumns(const std::optional<QByteArray> &columns)
{
    if (storeValue(m_visitColumns, columns))
        Q_EMIT visitColumnsChanged();
}

void ListStateStore::setReturnSection(std::optional<SidebarSection> section)
{
    if (m_returnSection == section)
        return;
    m_returnSection = section;
    Q_EMIT returnSectionChanged();
}

bool ListStateStore::flush()
{
    // Stopped first, so a direct call is not followed by a second run from the timer.
    m_writeTimer.stop();
    if (!m_writePending)
        return true;
    if (writeDocument())
        return true;
    Q_EMIT writeFailed(u"Die Listeneinstellungen konnten nicht gespeichert werden."_s);
    return false;
}

std::optional<QString> ListStateStore::takeLoadNotice()
{
    return std::exchange(m_loadNotice, std::nullopt);
}

QByteArray ListStateStore::encodedDocument() const
{
    JsonObjectWriter document;
    for (const ListKind kind : {ListKind::Clients, ListKind::Pets, ListKind::Visits})
        document.setValue(listStateFilterKey(kind), filter(kind).toJson());
    document.setValue(listStateStatisticsKey, m_statistics.toJson());
    document.setUuidArray(listStatePinnedKey, m_pinnedGroups);
    // Left out when there is no layout; loadVisitColumns() accepts the missing key for that
    // reason.
    if (m_visitColumns)
        document.setString(listStateColumnsKey, QString::fromLatin1(m_visitColumns->toBase64()));
    QByteArray encoded = JsonWriter::encode(std::move(document).toValue());

    // The saved views are most of the document and seldom change, while a search keystroke
    // writes it all again: each view is encoded once and the array joined in at the end.
    QHash<QUuid, EncodedView> encodedViews;
    encodedViews.reserve(m_savedViews.size());
    QByteArrayList views;
    views.reserve(m_savedViews.size());
    for (const SavedListView &view : m_savedViews) {
        const auto cached = m_encodedViews.constFind(view.id);
        // The id alone is not enough: a view changed under the same id must be encoded again.
        const QByteArray json = cached != m_encodedViews.cend() && cached->view == view
            ? cached->json
            : JsonWriter::encode(view.toJson());
        views.append(json);
        encodedViews.insert(view.id, {view, json});
    }
    // The new table holds just the views of this pass, so the encodings of deleted views go away
    // with the old one.
    m_encodedViews = std::move(encodedViews);

    // Text ending in "}" loses that brace and gains ,"savedViews":[a,b]} instead. The leading
    // comma is valid because the filters are always written before it, and no views give an empty
    // array.
    encoded.chop(1); // the closing brace
    return encoded + ",\"" + listStateViewsKey.toLatin1() + "\":[" + views.join(',') + "]}";
}

void ListStateStore::schedulePersist()
{
    // Returning before the flag is set keeps flush() and the destructor away from writeDocument(),
    // which uses m_defaults without a check.
    if (!m_defaults)
        return;
    m_writePending = true;
    // Not restarted by later writes, so steady typing still reaches the disk.
    if (!m_writeTimer.isActive())
        m_writeTimer.start();
}

bool ListStateStore::writeDocument()
{
    // Cleared before the attempt, so a failed write is not repeated by the next flush(); the next
    // change schedules the whole state again.
    m_writePending = false;
    QByteArray document;
    try {
        document = encodedDocument();
    } catch (const TandorError &) {
        // Nothing in the state can fail to encode; should it, the stored document stays.
        return true;
    }
    m_defaults->setData(UserDefaults::listState, m_storeKey, document);
    if (m_defaults->sync())
        return true;
    qCWarning(lcApp, "List state could not be written to the settings file");
    return false;
}

void ListStateStore::load()
{
    if (!m_defaults)
        return;
    const std::optional<QByteArray> stored = m_defaults->data(UserDefaults::listState, m_storeKey);
    // Nothing stored yet is no damage: the defaults stay and no notice is left.
    if (!stored)
        return;

    JSONValue root;
    try {
        // A document over the limit is not parsed and one that fails to parse throws; either way
        // root keeps its initial value and the object check below turns it away.
        if (stored->size() <= listStateMaxDocumentBytes)
            root = JsonReader::parse(*stored);
    } catch (const TandorError &) {
    }
    const JSONValue::Object *members = root.asObject();
    if (!members) {
        keepUnreadable(*stored);
        return;
    }

    bool skipped = false;
    // An empty result leaves the field at its default and only records that something was lost.
    const auto take = [&skipped](auto decoded, auto &field) {
        if (decoded)
            field = std::move(*decoded);
        else
            skipped = true;
    };
    // Straight into the fields: loading writes nothing back and tells nobody.
    for (const ListKind kind : {ListKind::Clients, ListKind::Pets, ListKind::Visits}) {
        take(listStateDecoded<ListFilter>(*members, listStateFilterKey(kind), &ListFilter::fromJson),
             m_filters[size_t(kind)]);
    }
    take(listStateDecoded<StatisticsFilter>(*members, listStateStatisticsKey,
                                            &StatisticsFilter::fromJson),
         m_statistics);
    // The |= always evaluates its right side, so the later members are still loaded after an
    // earlier one failed; a short-circuiting || would skip them.
    skipped |= !loadPinnedGroups(listStateMember(*members, listStatePinnedKey));
    skipped |= !loadSavedViews(listStateMember(*members, listStateViewsKey));
    skipped |= !loadVisitColumns(listStateMember(*members, listStateColumnsKey));

    if (skipped)
        keepUnreadable(*stored);
}

bool ListStateStore::loadPinnedGroups(const JSONValue *member)
{
    const JSONValue::Array *ids = member ? member->asArray() : nullptr;
    if (!ids)
        return false;
    bool complete = true;
    for (const JSONValue &id : *ids) {
        const QString *text = id.asString();
        // An entry that is not a string or not a UUID is dropped, and the ids around it keep their
        // order.
        const std::optional<QUuid> parsed = text ? parseUuidText(*text) : std::nullopt;
        if (parsed)
            m_pinnedGroups.append(*parsed);
        else
            complete = false;
    }
    return complete;
}

bool ListStateStore::loadSavedViews(const JSONValue *member)
{
    const JSONValue::Array *views = member ? member->asArray() : nullptr;
    if (!views)
        return false;
    bool complete = true;
    m_savedViews.reserve(views->size());
    for (const JSONValue &view : *views) {
        // The try sits inside the loop, so of three views with a broken second one the first and
        // third are kept.
        try {
            m_savedViews.append(SavedListView::fromJson(view));
        } catch (const TandorError &) {
            complete = false;
        }
    }
    return complete;
}

bool ListStateStore::loadVisitColumns(const JSONValue *member)
{
    if (!member || member->isNull())
        return true;
    const QString *text = member->asString();
    // A value that is not a string or not strict Base64 leaves the columns unset and is reported
    // as unreadable.
    m_visitColumns = text ? StrictBase64::decode(*text) : std::nullopt;
    return m_visitColumns.has_value();
}

void ListStateStore::keepUnreadable(const QByteArray &document)
{
    // The first damaged document is the one worth rescuing; it stays until someone clears it.
    const std::optional<QByteArray> kept =
        m_defaults->data(UserDefaults::unreadableListState, m_storeKey);
    if (kept == document)
        return; // Reported when it was kept; the next write replaces it with what was read.
    qCWarning(lcApp, "Stored list state was partly unreadable; the readable parts were kept");
    m_loadNotice =
        u"Einige gespeicherte Listenansichten konnten nicht gelesen werden und wurden übersprungen."_s;
    // A later, different damaged document is still logged and announced, but does not replace the
    // copy already kept.
    if (!kept)
        m_defaults->setData(UserDefaults::unreadableListState, m_storeKey, document);
}

#include "moc_ListStateStore.cpp"
