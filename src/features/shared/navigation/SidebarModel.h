#pragma once

#include "domain/navigation/SidebarSection.h"
#include "domain/tags/TagDefinitionRecord.h"

#include <QtCore/QAbstractListModel>

#include <optional>

/**
 * The rows of the sidebar: the sections listed for the store's environment (the booking intake
 * row with its badge), then, while groups are pinned, the header "Gruppen", the error of a failed
 * read of the groups and one row per pinned group. Section rows are selectable; group rows are
 * buttons, the header and the error neither.
 */
class SidebarModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        SymbolNameRole = Qt::UserRole + 1,
        /** The count as text, empty when there is nothing to count. */
        BadgeRole,
        /** The section's raw value, empty for other rows. */
        SectionRole,
        /** The pinned group's id, null for other rows. */
        GroupIdRole,
        /** True for the row that says why the groups could not be read. */
        ErrorRole,
    };

    explicit SidebarModel(StoreEnvironment environment, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    std::optional<SidebarSection> sectionAt(int row) const;
    /** The row of a listed section, or -1. */
    int rowOf(SidebarSection section) const;
    std::optional<TagDefinitionRecord> groupAt(int row) const;

    int intakeBadge() const { return m_intakeBadge; }
    void setIntakeBadge(int count);
    /** The groups to show and, after a failed read, why they may be out of date. */
    void setPinnedGroups(const QList<TagDefinitionRecord> &groups,
                         const std::optional<QString> &error = std::nullopt);
    const std::optional<QString> &groupsError() const { return m_groupsError; }

private:
    enum class RowKind { Section, GroupHeader, GroupError, Group };
    RowKind kindOf(int row) const;
    bool showsGroups() const { return !m_pinnedGroups.isEmpty() || m_groupsError; }
    int groupsStart() const { return int(m_sections.size()) + (m_groupsError ? 2 : 1); }

    QList<SidebarSection> m_sections;
    QList<TagDefinitionRecord> m_pinnedGroups;
    std::optional<QString> m_groupsError;
    int m_intakeBadge = 0;
};
