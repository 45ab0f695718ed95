/*
 * Keeps the items read from the repository apart from the texts made of them, so the dates can be
 * renewed without another read. A new revision on a shown page, or showing a page that is behind,
 * leads to reload(), which fetches the items and has makeRows() build the rows. The minute timer
 * takes the shorter way through refreshDates(). A restore changes no rows itself, and its failure
 * is kept apart from a load error, with its own signal.
 */
#include "features/trash/TrashPageModel.h"

#include "base/app/Logging.h"
#include "base/text/UuidText.h"
#include "domain/calendar/TimestampFormatting.h"
#include "domain/trash/TrashTexts.h"
#include "features/trash/CurrentTrashGate.h"
#include "features/trash/TrashSyncState.h"
#include "persistence/errors/UserFacingMessage.h"
#include "repositories/CRMRepository.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int trashPageMinute = 60 * 1000;


} // namespace

TrashPageModel::TrashPageModel(CRMRepository &repository, const TrashSyncState &sync,
                               Clock clock, QObject *parent)
    : QObject(parent), m_repository(repository), m_sync(sync), m_clock(std::move(clock))
{
    // Calling an empty std::function throws, so makeRows() relies on this default.
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTimeUtc(); };
    m_minuteTimer.setInterval(trashPageMinute);
    connect(&m_minuteTimer, &QTimer::timeout, this, &TrashPageModel::refreshDates);
    connect(&repository, &CRMRepository::revisionChanged, this, &TrashPageModel::revisionChanged);
}

void TrashPageModel::setShown(bool shown)
{
    m_shown = shown;
    if (!shown) {
        m_minuteTimer.stop();
        return;
    }
    m_minuteTimer.start();
    // The loaded revision is empty before the first load and after a failed one, and an empty
    // optional equals no number, so both cases read again. With revision 7 loaded and 7 current,
    // only the dates are renewed.
    if (m_loadedRevision != m_repository.revision())
        reload();
    else
        refreshDates();
}

void TrashPageModel::revisionChanged()
{
    // A hidden page reads when it is shown again.
    if (m_shown)
        reload();
}

void TrashPageModel::reload()
{
    try {
        // A throw here comes before the assignment, so the earlier items stay in place for
        // makeRows() below.
        m_items = m_repository.trashItems();
        m_loadError.reset();
        m_loadedRevision = m_repository.revision();
    } catch (...) {
        qCWarning(lcApp, "The trash list could not be read");
        m_loadError = UserFacingMessage::text(std::current_exception());
        m_loadedRevision.reset();
    }
    makeRows();
    // Sent without comparing, because the load error may have changed while the rows stayed equal.
    Q_EMIT rowsChanged();
}

void TrashPageModel::restore(const QUuid &entryID)
{
    try {
        m_repository.restoreFromTrash(entryID, CurrentTrashGate::of(m_repository, m_sync));
    } catch (...) {
        m_failure = UserFacingMessage::text(std::current_exception());
        Q_EMIT failureChanged();
    }
    // A restore shows through the reload its new revision brings.
}

void TrashPageModel::dismissFailure()
{
    if (!m_failure)
        return;
    m_failure.reset();
    Q_EMIT failureChanged();
}

void TrashPageModel::refreshDates()
{
    // Shares its data with m_rows until makeRows() clears that list, which then detaches and
    // leaves the old rows here for the comparison.
    const QList<Row> before = m_rows;
    makeRows();
    if (m_rows != before)
        Q_EMIT rowsChanged();
}

void TrashPageModel::makeRows()
{
    // One reading of the clock serves all rows, so entries with the same purge date cannot fall on
    // different sides of it.
    const QDateTime now = m_clock();
    m_rows.clear();
    m_rows.reserve(m_items.size());
    for (const TrashListItem &item : std::as_const(m_items)) {
        const std::optional<QString> hint = item.ownerHint();
        // The values fill Row by position, and several neighbouring fields are QString, so
        // reordering the struct would still compile here but put texts in the wrong place.
        m_rows.append({item.entry.id, symbolName(item.entry.root), item.title, summary(item),
                       dates(item, now, m_sync.hasServer()), u"ID der Karte: "_s + uuidUpperText(item.entry.rootID),
                       hint,
                       hint ? *hint + u"."_s
                            : u"Wieder in die Listen – mit allem, was zusammen mit diesem "
                              u"Eintrag gelöscht wurde"_s});
    }
}

QString TrashPageModel::summary(const TrashListItem &item)
{
    const QString kind = TrashTexts::kindWord(item.entry.root);
    return item.detail ? kind + u" · "_s + *item.detail : kind;
}

bool TrashPageModel::hasServer() const
{
    return m_sync.hasServer();
}

// Builds the line from up to three parts. With a server and a purge date of 12:00, a clock at
// 11:59 gives "endgültig ab"; at exactly 12:00 the comparison fails and the line says "wird in
// Kürze endgültig gelöscht". Without a server the purge date and a pending transfer are both
// ignored.
QString TrashPageModel::dates(const TrashListItem &item, const QDateTime &now, bool hasServer)
{
    QStringList parts{u"gelöscht am "_s + TimestampFormatting::display(item.entry.deletedAt)};
    if (!hasServer)
        parts.append(u"bleibt, bis er wiederhergestellt oder gelöscht wird"_s);
    else if (item.effectivePurgeDate > now)
        parts.append(u"endgültig ab "_s + TimestampFormatting::display(item.effectivePurgeDate));
    else
        parts.append(u"wird in Kürze endgültig gelöscht"_s);
    if (item.pendingTransfer && hasServer)
        parts.append(u"wartet auf Übertragung"_s);
    return parts.join(u" · "_s);
}

QString TrashPageModel::symbolName(TrashRootType root)
{
    switch (root) {
    case TrashRootType::Client:
        return u"person.crop.circle"_s;
    case TrashRootType::Pet:
        return u"pawprint"_s;
    case TrashRootType::Visit:
        // Visits use the return after the switch, which also gives a symbol for a value outside
        // the enumerators.
        break;
    }
    return u"calendar"_s;
}

QString TrashPageModel::emptyText()
{
    return u"Der Papierkorb ist leer."_s;
}

QString TrashPageModel::footerText(bool hasServer)
{
    if (!hasServer)
        return u"Gelöschte Kunden, Tiere und Besuche kommen in den Papierkorb – jeder als eigener "
               u"Eintrag. „Wiederherstellen“ bringt einen Kunden mit allem zurück, was zusammen mit "
               u"ihm gelöscht wurde; Tiere und Besuche, die schon vorher einzeln gelöscht wurden, "
               u"bleiben eigene Einträge und lassen sich wiederherstellen, sobald ihr Kunde (oder "
               u"ihr Tier) wieder da ist. Ohne Server wird nichts endgültig gelöscht: ein Eintrag "
               u"bleibt, bis er wiederhergestellt oder gelöscht wird."_s;
    return u"Gelöschte Kunden, Tiere und Besuche bleiben 7 Tage im Papierkorb – jeder als "
           u"eigener Eintrag mit eigener Frist. „Wiederherstellen“ bringt einen Kunden mit allem "
           u"zurück, was zusammen mit ihm gelöscht wurde; Tiere und Besuche, die schon vorher "
           u"einzeln gelöscht wurden, bleiben eigene Einträge und lassen sich wiederherstellen, "
           u"sobald ihr Kunde (oder ihr Tier) wieder da ist. Nach Ablauf der Frist löscht der "
           u"Server endgültig, auf allen Geräten. Ein vorzeitiges endgültiges Löschen gibt es "
           u"nicht."_s;
}

QString TrashPageModel::failureTitle()
{
    return u"Nicht wiederhergestellt"_s;
}

#include "moc_TrashPageModel.cpp"
