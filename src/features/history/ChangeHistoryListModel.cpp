/*
 * Flattens the history's local and server entries into one list of typed rows for the view. A
 * signal from the history model leads to rebuild(), which computes the rows anew and picks the
 * smallest update: none, an insertion at the end, or a reset. Entry rows hold a position, not the
 * entry, so entry() looks it up in the history model and content() makes its texts on first use.
 * Contents and the expanded state are kept by entry id, which lets them survive rows moving. The
 * history model is held by reference and must outlive this one.
 */
#include "features/history/ChangeHistoryListModel.h"

#include "domain/history/ChangeHistoryEntry.h"
#include "features/history/ChangeHistoryModel.h"
#include "features/history/ChangeHistoryStatus.h"

#include <algorithm>

using namespace Qt::StringLiterals;

ChangeHistoryListModel::ChangeHistoryListModel(ChangeHistoryModel &model, QObject *parent)
    : QAbstractListModel(parent), m_model(model)
{
    connect(&m_model, &ChangeHistoryModel::visibleChanged, this, &ChangeHistoryListModel::rebuild);
    // The local error and the empty note follow the state.
    connect(&m_model, &ChangeHistoryModel::stateChanged, this, &ChangeHistoryListModel::rebuild);
    // Filled directly, without reset signals, since no view can be attached during construction.
    m_rows = rows();
}

QString ChangeHistoryListModel::localHeader()
{
    return u"Nur auf diesem Gerät – noch nicht vom Server bestätigt"_s;
}

QString ChangeHistoryListModel::localFooter()
{
    return u"Lokale Änderungswarteschlange. Nach der Bestätigung erscheinen diese Einträge im Verlauf aller Geräte (mit altem und neuem Wert)."_s;
}

QString ChangeHistoryListModel::serverHeader()
{
    return u"Alle Geräte – vom Server bestätigt"_s;
}

QString ChangeHistoryListModel::serverFooter(bool hasServer)
{
    // This part holds with or without a server; only the sentence on deleted cards differs.
    const QString excluded = u"Nicht enthalten: Fotos der Tiere (eigener Speicher) und die technischen Rohdaten des Imports. "_s;
    if (!hasServer)
        return excluded + u"Gelöschte Karten bleiben ohne Frist im Papierkorb, bis sie dort wiederhergestellt oder gelöscht werden."_s;
    return excluded + u"Nach der endgültigen Löschung aus dem Papierkorb (7 Tage) zeigt der Verlauf zu dieser Karte keine Inhalte mehr."_s;
}

QList<ChangeHistoryListModel::Row> ChangeHistoryListModel::rows() const
{
    QList<Row> rows;
    // At most five rows join the entries: local header, warning and footer, server header and
    // empty note. The reserve therefore suffices without growing.
    rows.reserve(m_model.visibleLocal().size() + m_model.visibleServer().size() + 6);
    // An error alone is enough to show the local section, so it is not lost when no local entry is
    // visible. Two local and three server entries without error or note give eight rows: header,
    // two entries, footer, header, three entries.
    if (!m_model.visibleLocal().isEmpty() || m_model.localError()) {
        rows.append({Kind::Header, true, -1, localHeader()});
        if (m_model.localError())
            rows.append({Kind::Warning, true, -1, *m_model.localError()});
        for (const qsizetype entry : m_model.visibleLocal())
            rows.append({Kind::Entry, true, entry, {}});
        rows.append({Kind::Footer, true, -1, localFooter()});
    }
    // Added even without server entries, so the list has at least this row.
    rows.append({Kind::Header, false, -1, serverHeader()});
    if (const std::optional<QString> empty = ChangeHistoryStatus::serverEmptyText(m_model))
        rows.append({Kind::Note, false, -1, *empty});
    for (const qsizetype entry : m_model.visibleServer())
        rows.append({Kind::Entry, false, entry, {}});
    return rows;
}

void ChangeHistoryListModel::rebuild()
{
    QList<Row> rows = this->rows();
    // One change may raise both signals; the second call finds equal rows and leaves the view
    // alone.
    if (rows == m_rows)
        return;
    // A page added at the end inserts its rows; the view keeps its place and selection.
    if (rows.size() > m_rows.size() && std::equal(m_rows.cbegin(), m_rows.cend(), rows.cbegin())) {
        beginInsertRows({}, int(m_rows.size()), int(rows.size()) - 1);
        // The rows must change between the begin and end calls, because views may ask for the
        // count and data in either of them.
        m_rows = std::move(rows);
        endInsertRows();
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    // Contents are made again after a reset, while m_expanded stays, so an open entry is still
    // open in its new place.
    m_contents.clear();
    endResetModel();
}

int ChangeHistoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

const ChangeHistoryEntry *ChangeHistoryListModel::entry(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    const Row &shown = m_rows.at(row);
    // Headers, footers, notes and warnings have entry -1, which must not reach the lookup below.
    if (shown.kind != Kind::Entry)
        return nullptr;
    // The position counts within one list, so the local flag has to pick the right one: a local
    // row with entry 2 is the third local entry.
    return &(shown.local ? m_model.localEntries() : m_model.serverEntries()).at(shown.entry);
}

const ChangeHistoryRowContent &ChangeHistoryListModel::content(int row) const
{
    // The row must show an entry, as a null from entry() is not checked here. The returned
    // reference points into the hash and should be used before another row's content is read,
    // since an insertion may move it.
    const ChangeHistoryEntry &shown = *entry(row);
    auto found = m_contents.find(shown.id);
    if (found == m_contents.end())
        found = m_contents.insert(shown.id, ChangeHistoryRowContent::make(shown));
    return *found;
}

int ChangeHistoryListModel::rowOfEntry(const QString &id) const
{
    for (int row = 0; row < m_rows.size(); ++row) {
        // Rows without an entry give null and are passed over.
        if (const ChangeHistoryEntry *shown = entry(row); shown && shown->id == id)
            return row;
    }
    return -1;
}

void ChangeHistoryListModel::setExpanded(const QString &id, bool expanded)
{
    // Nothing to do when the state already fits, which also spares the view a needless update.
    if (m_expanded.contains(id) == expanded)
        return;
    if (expanded)
        m_expanded.insert(id);
    else
        m_expanded.remove(id);
    // The id is remembered even when no row shows it, for instance while filtered out, and counts
    // again once the entry returns. The signal names no roles, so the view treats the whole row as
    // changed.
    const int row = rowOfEntry(id);
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row));
}

QVariant ChangeHistoryListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &shown = m_rows.at(index.row());
    // These rows carry their own text. Handling them first means the switch below deals with
    // entries alone, where entry() and content() have something to return.
    if (shown.kind != Kind::Entry) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return shown.text;
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return content(index.row()).what;
    case Qt::AccessibleTextRole: {
        const ChangeHistoryRowContent &text = content(index.row());
        return QStringList{text.timeLine, text.what, text.related, text.digest}.join(u". "_s);
    }
    case Qt::AccessibleDescriptionRole:
        // Names what activating the row will do, so the wording is the opposite of the present
        // state.
        return isExpanded(entry(index.row())->id) ? u"Details ausblenden"_s : u"Details anzeigen"_s;
    case EntryIdRole:
        return entry(index.row())->id;
    default:
        return {};
    }
}

Qt::ItemFlags ChangeHistoryListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Neither enabled nor selectable, so headers, notes and the like cannot become the selected
    // entry.
    if (m_rows.at(index.row()).kind != Kind::Entry)
        return Qt::ItemNeverHasChildren;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

const ChangeHistoryListModel *ChangeHistoryListModel::of(const QModelIndex &index)
{
    // An index from a proxy or another model gives null, so callers need to check the result.
    return index.isValid() ? qobject_cast<const ChangeHistoryListModel *>(index.model()) : nullptr;
}

#include "moc_ChangeHistoryListModel.cpp"
