#include "features/import/ImportGroupsSection.h"

#include "features/import/ImportGroupRowDelegate.h"
#include "features/import/ImportGroupsModel.h"
#include "features/shared/widgets/CRMSearchable.h"
#include "features/shared/widgets/DisclosureGroup.h"

#include <QtGui/QShortcut>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QListView>
#include <QtWidgets/QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Enough rows to see a group's shape; the list scrolls beyond.
constexpr int groupsListMaxHeight = 420;

} // namespace

ImportGroupsSection::ImportGroupsSection(QWidget *parent)
    : FormSection({}, parent), m_model(new ImportGroupsModel(this)),
      m_group(new DisclosureGroup(m_model->title(), this)),
      m_search(new CRMSearchable(u"Suchen"_s, m_group->details())),
      m_list(new QListView(m_group->details())),
      m_noMatch(new QLabel(u"Keine Treffer"_s, m_group->details()))
{
    setObjectName(u"importGroups"_s);
    m_group->disclosure()->setObjectName(u"groupsDisclosure"_s);
    m_search->setObjectName(u"groupsSearch"_s);
    // The section answers Ctrl+F itself, also while the group and its field are closed.
    m_search->findShortcut()->setEnabled(false);
    auto *find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, this, &ImportGroupsSection::focusSearch);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_model->setQuery(text);
        fitListHeight();
    });

    m_list->setObjectName(u"groupsList"_s);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new ImportGroupRowDelegate(m_list));
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setAccessibleName(u"Zuordnung"_s);

    m_group->formLayout()->addRow(m_search);
    m_group->formLayout()->addRow(m_list);
    m_noMatch->setObjectName(u"groupsNoMatch"_s);
    m_noMatch->setTextFormat(Qt::PlainText);
    m_noMatch->setEnabled(false);
    m_group->formLayout()->addRow(m_noMatch);
    addRow(m_group);
    connect(m_model, &ImportGroupsModel::planShown, this, [this] {
        m_group->disclosure()->setText(m_model->title());
        fitListHeight();
    });
    fitListHeight();
}

void ImportGroupsSection::setPlan(const ImportPlan &plan)
{
    m_model->setPlan(plan);
}

void ImportGroupsSection::focusSearch()
{
    m_group->setExpanded(true);
    m_search->focusSearch();
}

void ImportGroupsSection::fitListHeight()
{
    // A search that matches no group says so instead of showing an empty frame.
    const bool nothingFound = m_model->rowCount() == 0 && !m_search->text().isEmpty();
    m_list->setHidden(nothingFound);
    m_noMatch->setVisible(nothingFound);
    // Only the first rows are measured, so a long list costs no more than a short one.
    const int frame = 2 * m_list->frameWidth();
    int height = frame;
    for (int row = 0; row < m_model->rowCount() && height < groupsListMaxHeight; ++row)
        height += m_list->sizeHintForRow(row);
    m_list->setFixedHeight(std::clamp(height, frame + m_list->fontMetrics().height(), groupsListMaxHeight));
}

#include "moc_ImportGroupsSection.cpp"
