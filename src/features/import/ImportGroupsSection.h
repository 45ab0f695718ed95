#pragma once

#include "features/shared/forms/FormSection.h"

class CRMSearchable;
class DisclosureGroup;
class ImportGroupsModel;
class QLabel;
class QListView;
struct ImportPlan;

/**
 * The planned clients with their pets behind the group "Zuordnung anzeigen (N Kunden)",
 * closed at first, with a search field; Ctrl+F opens the group and goes to the search.
 */
class ImportGroupsSection : public FormSection
{
    Q_OBJECT

public:
    explicit ImportGroupsSection(QWidget *parent = nullptr);

    /** Keeps the search text and whether the group is open. */
    void setPlan(const ImportPlan &plan);
    /** Opens the group and puts the focus into the search field. */
    void focusSearch();

    ImportGroupsModel &model() const { return *m_model; }
    DisclosureGroup *group() const { return m_group; }
    CRMSearchable *searchField() const { return m_search; }
    QListView *list() const { return m_list; }
    /** Shown instead of the list while a search matches no group. */
    QLabel *noMatchLabel() const { return m_noMatch; }

private:
    void fitListHeight();

    ImportGroupsModel *m_model;
    DisclosureGroup *m_group;
    CRMSearchable *m_search;
    QListView *m_list;
    QLabel *m_noMatch;
};
