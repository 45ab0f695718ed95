#pragma once

#include "features/sections/CustomSectionsSectionModel.h"
#include "features/shared/forms/FormSection.h"

class CustomSectionFormView;
class InlineNotice;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

/**
 * The card section "Eigene Abschnitte"; reloads itself on every repository revision; opens its
 * own form sheets. Client, pet and visit cards place it; after a save it shows the change by
 * itself. Right click and the Menu key offer "Bearbeiten" and "Abschnitt hinzufügen".
 */
class CustomSectionsSection : public FormSection
{
    Q_OBJECT

public:
    CustomSectionsSection(CRMRepository &repository, const SectionOwner &owner,
                          QWidget *parent = nullptr);
    ~CustomSectionsSection() override;

    CustomSectionsSectionModel &model() const { return *m_model; }
    /** The card now shows another client, pet or visit. */
    void setOwner(const SectionOwner &owner) { m_model->setOwner(owner); }

    /** "Abschnitt hinzufügen": the form for a new section of this card. */
    CustomSectionFormView *openCreateForm();
    /** "Bearbeiten": the form for that section, read afresh. */
    CustomSectionFormView *openEditForm(const QUuid &sectionID);

    InlineNotice *errorLine() const { return m_error; }
    QPushButton *addButton() const { return m_add; }
    QLabel *footerLabel() const { return m_footer; }
    /** The rows as shown, in order. */
    QList<QWidget *> rows() const;
    /** The "Bearbeiten" button of that section's row, or null. */
    QToolButton *editButton(const QUuid &sectionID) const;

    /** The menu of right click and the Menu key: edit the row it was opened on, add one. */
    QMenu *openMenu(const QPoint &globalPos, const QUuid &sectionID);

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void showSections();
    QWidget *sectionRow(const CustomSectionsSectionModel::Row &row);

    CustomSectionsSectionModel *m_model;
    InlineNotice *m_error;
    QWidget *m_rows;
    QPushButton *m_add;
    QLabel *m_footer;
};
