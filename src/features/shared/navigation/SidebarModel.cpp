/*
 * Presents two stored lists as one flat list of rows: the sections, fixed at construction, then an
 * optional block for the groups. kindOf turns a row number into its kind, and data, flags and
 * groupAt build on it, so kindOf, groupsStart and rowCount must agree on the row order.
 * setIntakeBadge updates one row in place, while setPinnedGroups removes and inserts the whole
 * block.
 */
#include "features/shared/navigation/SidebarModel.h"

#include "features/shared/brand/SymbolIcon.h"

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView groupSymbol = u"folder.fill";
constexpr QStringView errorSymbol = u"exclamationmark.triangle";

} // namespace

SidebarModel::SidebarModel(StoreEnvironment environment, QObject *parent)
    : QAbstractListModel(parent)
    // The shop is switched off in this product, so the gate's answer is not consulted.
    , m_sections(SidebarSection::visible(environment, std::nullopt))
{
}

int SidebarModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and rows have no children.
    if (parent.isValid())
        return 0;
    if (!showsGroups())
        return int(m_sections.size());
    return groupsStart() + int(m_pinnedGroups.size());
}

// Expects a row from 0 to below rowCount(). With five sections, row 5 is the header; without an
// error groupsStart() is 6 and row 6 is a group, with one it is 7 and row 6 is the error.
SidebarModel::RowKind SidebarModel::kindOf(int row) const
{
    if (row < m_sections.size())
        return RowKind::Section;
    if (row == m_sections.size())
        return RowKind::GroupHeader;
    return row < groupsStart() ? RowKind::GroupError : RowKind::Group;
}

QVariant SidebarModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return {};
    const int row = index.row();
    switch (kindOf(row)) {
    case RowKind::Section: {
        const SidebarSection section = m_sections[row];
        switch (role) {
        case Qt::DisplayRole:
            return section.title();
        case Qt::DecorationRole:
            return SymbolIcon::icon(section.systemImage());
        case SymbolNameRole:
            return section.systemImage();
        case SectionRole:
            return section.rawValue();
        case BadgeRole:
            return section == SidebarSection::BookingIntake && m_intakeBadge > 0
                ? QString::number(m_intakeBadge)
                : QString();
        default:
            return {};
        }
    }
    case RowKind::GroupHeader:
        return role == Qt::DisplayRole ? QVariant(u"Gruppen"_s) : QVariant();
    case RowKind::GroupError:
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            // kindOf gives GroupError only when groupsStart() leaves a second row before the
            // groups, which it does only while m_groupsError is set, so there is a value to
            // dereference.
            return *m_groupsError;
        case Qt::ToolTipRole:
            return m_groupsError->toHtmlEscaped();
        case SymbolNameRole:
            return errorSymbol.toString();
        case ErrorRole:
            return true;
        default:
            return {};
        }
        return {};
    case RowKind::Group: {
        const TagDefinitionRecord &group = m_pinnedGroups[row - groupsStart()];
        switch (role) {
        case Qt::DisplayRole:
            return group.displayName();
        case Qt::ToolTipRole:
            // A tool tip may show text with tags as rich text; escaping the angle brackets keeps a
            // group name from being read as markup.
            return QString(u"Schnellfilter: "_s + group.displayName()).toHtmlEscaped();
        case Qt::DecorationRole:
            return SymbolIcon::icon(groupSymbol);
        case SymbolNameRole:
            return groupSymbol.toString();
        case GroupIdRole:
            return group.id;
        default:
            return {};
        }
    }
    }
    return {};
}

Qt::ItemFlags SidebarModel::flags(const QModelIndex &index) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid))
        return Qt::NoItemFlags;
    switch (kindOf(index.row())) {
    case RowKind::Section:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    case RowKind::GroupHeader:
    case RowKind::GroupError:
        return Qt::NoItemFlags;
    case RowKind::Group:
        return Qt::ItemIsEnabled;
    }
    return Qt::NoItemFlags;
}

std::optional<SidebarSection> SidebarModel::sectionAt(int row) const
{
    // Takes any row number, also the -1 of an invalid index; rows of the groups block give no
    // section.
    if (row < 0 || row >= m_sections.size())
        return std::nullopt;
    return m_sections[row];
}

int SidebarModel::rowOf(SidebarSection section) const
{
    return int(m_sections.indexOf(section));
}

std::optional<TagDefinitionRecord> SidebarModel::groupAt(int row) const
{
    // The range is checked before kindOf, which would call a row past the end a group.
    if (row < 0 || row >= rowCount() || kindOf(row) != RowKind::Group)
        return std::nullopt;
    return m_pinnedGroups[row - groupsStart()];
}

void SidebarModel::setIntakeBadge(int count)
{
    if (count == m_intakeBadge)
        return;
    m_intakeBadge = count;
    const int row = rowOf(SidebarSection::BookingIntake);
    // The intake row may not be listed for this environment; the count is kept all the same.
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row), {BadgeRole});
}

void SidebarModel::setPinnedGroups(const QList<TagDefinitionRecord> &groups,
                                   const std::optional<QString> &error)
{
    if (groups == m_pinnedGroups && error == m_groupsError)
        return;
    // Rows after the sections are rebuilt whole: groups come and go with their header.
    const int first = int(m_sections.size());
    if (showsGroups()) {
        // rowCount() must still count the old block here; with the lists cleared first it would
        // give only the number of sections and the range would be wrong.
        beginRemoveRows({}, first, rowCount() - 1);
        m_pinnedGroups.clear();
        m_groupsError.reset();
        endRemoveRows();
    }
    if (!groups.isEmpty() || error) {
        // The last row is inclusive, so the header needs no extra one: five sections, two groups
        // and an error give rows 5 to 8.
        beginInsertRows({}, first, first + int(groups.size()) + (error ? 1 : 0));
        m_pinnedGroups = groups;
        m_groupsError = error;
        endInsertRows();
    }
}

#include "moc_SidebarModel.cpp"
