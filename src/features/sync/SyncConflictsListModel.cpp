/*
 * Turns what a SyncConflictsModel last read into rows of finished text for a list view, showing
 * either its conflicts or its failed operations. Each changed signal of that model builds all rows
 * anew and swaps them in within a model reset, so a row pointer or position holds only until the
 * next one. Rows are therefore found again by id. The model's data function gives just the header;
 * callers that need the fields or lines take the whole row through rowOf.
 */
#include "features/sync/SyncConflictsListModel.h"

#include "features/sync/SyncConflictsModel.h"

using namespace Qt::StringLiterals;

namespace {

// A cell shows one line; measuring and cutting a long note costs by its length on every paint.
constexpr qsizetype conflictsListShownLength = 400;

/** Line breaks would hide what follows them in a one-line cell. */
QString conflictsListOneLine(QString text)
{
    // The cut comes first, so the replacements below work on 401 characters at most. A text of
    // exactly 400 stays whole; one of 401 keeps 400 and gets the ellipsis.
    if (text.size() > conflictsListShownLength)
        text = text.left(conflictsListShownLength) + u'…';
    // The pair has to go before its single characters: "a\r\nb" becomes "a b", while the other
    // order would leave two spaces.
    text.replace(u"\r\n"_s, u" "_s);
    text.replace(u'\n', u' ');
    text.replace(u'\r', u' ');
    text.replace(u'\u2028', u' ');
    text.replace(u'\u2029', u' ');
    return text;
}

} // namespace

SyncConflictsListModel::SyncConflictsListModel(SyncConflictsModel &conflicts, Part part, QObject *parent)
    : QAbstractListModel(parent), m_conflicts(conflicts), m_part(part)
{
    // The source model did its first read in its own constructor, before this connection existed,
    // so the first rebuild is called by hand.
    connect(&conflicts, &SyncConflictsModel::changed, this, &SyncConflictsListModel::rebuild);
    rebuild();
}

int SyncConflictsListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SyncConflictsListModel::data(const QModelIndex &index, int role) const
{
    const Row *row = rowOf(index);
    if (!row)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return row->header;
    return {};
}

const SyncConflictsListModel::Row *SyncConflictsListModel::rowOf(const QModelIndex &index)
{
    // An invalid index has no model, and the cast then gives null. The range check also stops an
    // index kept from before a reset whose row is now past the end.
    const auto *model = qobject_cast<const SyncConflictsListModel *>(index.model());
    if (!model || index.row() < 0 || index.row() >= model->m_rows.size())
        return nullptr;
    return &model->m_rows.at(index.row());
}

int SyncConflictsListModel::rowOfConflict(const QUuid &conflictID) const
{
    return conflictID.isNull() ? -1 : rowOfID(conflictID);
}

int SyncConflictsListModel::rowOfID(const QUuid &id) const
{
    for (qsizetype i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).id() == id)
            return int(i);
    }
    return -1;
}

QString SyncConflictsListModel::copyText(const QUuid &conflictID) const
{
    // The values come from the record and not from m_rows, whose texts are cut and put on one
    // line.
    const SyncConflictRecord *conflict = m_conflicts.conflict(conflictID);
    if (!conflict)
        return {};
    QStringList lines{SyncConflictsModel::header(*conflict)};
    for (const SyncConflictRecord::Field &field : conflict->fields) {
        lines.append(SyncConflictsModel::label(field.name) + u'\t'
                     + SyncConflictsModel::value(field.name, field.local) + u'\t'
                     + SyncConflictsModel::value(field.name, field.server));
    }
    return lines.join(u'\n');
}

void SyncConflictsListModel::rebuild()
{
    // The empty lists give the references something to bind to for the part that is not shown, so
    // one loop below runs zero times and no list is copied.
    const QList<SyncConflictRecord> noConflicts;
    const QList<SyncConflictsModel::FailedOperation> noFailed;
    const bool failedPart = m_part == Part::FailedChanges;
    const QList<SyncConflictRecord> &conflicts = failedPart ? noConflicts : m_conflicts.conflicts();
    const QList<SyncConflictsModel::FailedOperation> &failedOperations =
        failedPart ? m_conflicts.failedOperations() : noFailed;
    QList<Row> rows;
    rows.reserve(conflicts.size() + failedOperations.size());
    for (const SyncConflictRecord &conflict : conflicts) {
        Row row;
        row.conflictID = conflict.id;
        row.header = SyncConflictsModel::header(conflict);
        row.canKeepLocal = conflict.canKeepLocal;
        row.footer = SyncConflictsModel::footer(conflict);
        row.fields.reserve(conflict.fields.size());
        for (const SyncConflictRecord::Field &field : conflict.fields) {
            row.fields.append({SyncConflictsModel::label(field.name),
                               conflictsListOneLine(SyncConflictsModel::value(field.name, field.local)),
                               conflictsListOneLine(SyncConflictsModel::value(field.name, field.server))});
        }
        rows.append(std::move(row));
    }
    for (const SyncConflictsModel::FailedOperation &failed : failedOperations) {
        const SyncFailedOperation &operation = failed.operation;
        Row row;
        row.operationID = operation.operationID;
        row.header = SyncConflictsModel::header(operation);
        if (!failed.record.isEmpty())
            row.lines.append({u"Eintrag"_s, conflictsListOneLine(failed.record)});
        row.lines.append({u"Änderung"_s, SyncConflictsModel::changeText(operation)});
        row.lines.append({u"Fehler"_s, conflictsListOneLine(
                                            failed.waitingFor.isEmpty()
                                                ? SyncConflictsModel::errorText(operation.errorCode)
                                                : SyncConflictsModel::waitingText(failed.waitingFor))});
        row.footer = SyncConflictsModel::footer(operation);
        rows.append(std::move(row));
    }
    // The rows are complete before the reset begins. While modelAboutToBeReset is sent, m_rows
    // still holds the old rows, so a listener can read which one was current.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

#include "moc_SyncConflictsListModel.cpp"
