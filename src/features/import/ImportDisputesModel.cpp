/*
 * Keeps the dispute list as flat rows, headings among disputes, and tells views what changed. A
 * plan is first turned into rows, which are then merged into the shown ones by kind and id, so a
 * row that stays keeps its place. A pick only marks its row as pending; the mark goes with
 * clearPending() or when a new plan's rows come in.
 */
#include "features/import/ImportDisputesModel.h"

#include "domain/importplan/ImportPlan.h"

using namespace Qt::StringLiterals;

namespace {

// Past this many moved rows one reset is cheaper than row-by-row news.
constexpr int disputeRowsResetThreshold = 200;

/** The order of the plan: headings before their kind's disputes, disputes by id. */
bool disputeRowBefore(const ImportDisputesModel::Row &a, const ImportDisputesModel::Row &b)
{
    // A heading's content is default-made, so its kind has to come from headingKind; content.kind
    // would put each heading under the same kind.
    const int kindA = int(a.isHeading() ? *a.headingKind : a.content.kind);
    const int kindB = int(b.isHeading() ? *b.headingKind : b.content.kind);
    if (kindA != kindB)
        return kindA < kindB;
    if (a.isHeading() != b.isHeading())
        return a.isHeading();
    // Ids compare as text, so "10" comes before "9". Rows of which neither comes before the other
    // count as the same row in the merge.
    return a.content.disputeID < b.content.disputeID;
}

} // namespace

QString ImportDisputesModel::Row::text() const
{
    if (isHeading())
        return headingText(*headingKind, headingCount);
    // A pending pick hides the chosen option without overwriting it. With neither, or an index
    // past the entries, the text is empty.
    const int shown = pendingIndex >= 0 ? pendingIndex : content.chosenIndex;
    return shown >= 0 && shown < content.entries.size() ? content.entries[shown].text : QString();
}

ImportDisputesModel::ImportDisputesModel(QObject *parent) : QAbstractListModel(parent) {}

QString ImportDisputesModel::headingText(ImportDispute::Kind kind, int count)
{
    return ImportDispute::germanTitle(kind) + u" ("_s + QString::number(count) + u')';
}

QList<ImportDisputesModel::Row> ImportDisputesModel::rowsOf(const ImportPlan &plan)
{
    QList<Row> rows;
    rows.reserve(plan.disputes.size() + 16);
    // An index rather than a pointer, as appending may move the rows in memory.
    qsizetype heading = -1;
    for (const ImportDispute &dispute : plan.disputes) {
        // Only a change of kind opens a heading: kinds A, A, B give heading A (2), two disputes,
        // heading B (1), one dispute. A kind that returned later would get a second heading, and
        // the unsorted rows would then lead to a reset.
        if (heading < 0 || *rows[heading].headingKind != dispute.kind) {
            heading = rows.size();
            rows.append(Row{dispute.kind, 0, {}, -1});
        }
        ++rows[heading].headingCount;
        rows.append(Row{std::nullopt, 0, DisputeRowContent::of(dispute), -1});
    }
    return rows;
}

void ImportDisputesModel::setPlan(const ImportPlan &plan)
{
    replaceRows(rowsOf(plan));
}

void ImportDisputesModel::replaceRows(QList<Row> rows)
{
    // Counted first, because the reset below moves the rows away.
    m_disputeCount = 0;
    for (const Row &row : rows)
        m_disputeCount += row.isHeading() ? 0 : 1;
    const bool sorted = std::is_sorted(rows.cbegin(), rows.cend(), disputeRowBefore);
    // Both lists in one order: a merge walk finds what came, went or changed.
    qsizetype moves = 0;
    // A dry run that only counts: from ids a, b, d to a, c, d it finds two moves, b going and c
    // coming. Changed content is no move.
    if (sorted) {
        qsizetype i = 0;
        qsizetype j = 0;
        while (i < m_rows.size() || j < rows.size()) {
            if (j == rows.size() || (i < m_rows.size() && disputeRowBefore(m_rows[i], rows[j])))
                ++moves, ++i;
            else if (i == m_rows.size() || disputeRowBefore(rows[j], m_rows[i]))
                ++moves, ++j;
            else
                ++i, ++j;
        }
    }
    if (!sorted || m_rows.isEmpty() || moves > disputeRowsResetThreshold) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    } else {
        qsizetype at = 0;
        qsizetype j = 0;
        while (at < m_rows.size() || j < rows.size()) {
            // After a removal `at` stays, since the next row has slid into its place; after an
            // insertion it steps past the new row.
            if (j == rows.size() || (at < m_rows.size() && disputeRowBefore(m_rows[at], rows[j]))) {
                beginRemoveRows({}, int(at), int(at));
                m_rows.removeAt(at);
                endRemoveRows();
            } else if (at == m_rows.size() || disputeRowBefore(rows[j], m_rows[at])) {
                beginInsertRows({}, int(at), int(at));
                m_rows.insert(at, std::move(rows[j]));
                endInsertRows();
                ++at, ++j;
            } else {
                Row &kept = m_rows[at];
                // A pending row is replaced even when its content is equal, as that takes its mark
                // away.
                if (kept.headingCount != rows[j].headingCount || kept.content != rows[j].content
                    || kept.pendingIndex >= 0) {
                    kept = std::move(rows[j]);
                    changed(int(at));
                }
                ++at, ++j;
            }
        }
    }
    // Rebuilt at the end, since every insertion or removal shifts the rows below it.
    m_rowOfDispute.clear();
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        if (!m_rows[index].isHeading())
            m_rowOfDispute.insert(m_rows[index].content.disputeID, int(index));
    }
}

// An unknown dispute or option changes nothing, and an earlier mark then stays.
void ImportDisputesModel::setPending(const QString &disputeID, const QString &optionID)
{
    const int index = rowOf(disputeID);
    if (index < 0)
        return;
    Row &row = m_rows[index];
    for (qsizetype entry = 0; entry < row.content.entries.size(); ++entry) {
        if (row.content.entries[entry].optionID == optionID) {
            row.pendingIndex = int(entry);
            changed(index);
            return;
        }
    }
}

void ImportDisputesModel::clearPending()
{
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        if (m_rows[index].pendingIndex >= 0) {
            m_rows[index].pendingIndex = -1;
            changed(int(index));
        }
    }
}

int ImportDisputesModel::rowOf(const QString &disputeID) const
{
    return m_rowOfDispute.value(disputeID, -1);
}

// Null for an invalid index or one of another model, such as a proxy. The pointer leads into
// m_rows, so it must not be kept across a change of the rows.
const ImportDisputesModel::Row *ImportDisputesModel::rowAt(const QModelIndex &index)
{
    const auto *model = qobject_cast<const ImportDisputesModel *>(index.model());
    if (!model || index.parent().isValid() || index.row() < 0 || index.row() >= model->m_rows.size())
        return nullptr;
    return &model->m_rows[index.row()];
}

void ImportDisputesModel::changed(int row)
{
    const QModelIndex at = index(row);
    Q_EMIT dataChanged(at, at);
}

int ImportDisputesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ImportDisputesModel::data(const QModelIndex &index, int role) const
{
    const Row *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return row->isHeading() ? row->text() : row->content.title;
    case Qt::AccessibleTextRole:
        return row->isHeading() ? row->text()
                                : row->content.title + u", "_s + DisputeRowContent::pickerLabel()
                                      + u": "_s + row->text();
    case DisputeIDRole:
        return row->isHeading() ? QString() : row->content.disputeID;
    case IsHeadingRole:
        return row->isHeading();
    case PendingRole:
        return row->pendingIndex >= 0;
    default:
        return {};
    }
}

Qt::ItemFlags ImportDisputesModel::flags(const QModelIndex &index) const
{
    const Row *row = rowAt(index);
    if (!row)
        return Qt::NoItemFlags;
    return row->isHeading() ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

#include "moc_ImportDisputesModel.cpp"
