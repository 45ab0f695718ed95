#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QScrollArea>

class CRMRepository;
class InlineNotice;
class ListStateStore;
class OrganisationResetSheet;
class OrganisationSyncState;
class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class TagManagementModel;
class TagManagementRow;

/**
 * The page "Organisation" of the settings: groups and flags with their buttons, the switch for
 * archived ones, what a newer version wrote, the reset, and the last notice and error. It
 * shows TagManagementModel; while hidden it skips revisions and catches up when shown.
 */
class TagManagementView : public QScrollArea
{
    Q_OBJECT

public:
    /** listState may be null: no pinning then. */
    TagManagementView(CRMRepository &repository, ListStateStore *listState,
                      const OrganisationSyncState &sync, QWidget *parent = nullptr);
    ~TagManagementView() override;

    TagManagementModel &model() const { return *m_model; }
    QCheckBox *archivedSwitch() const { return m_showsArchived; }
    QPushButton *resetButton() const { return m_resetButton; }
    QLabel *resetReason() const { return m_resetReason; }
    InlineNotice *noticeLine() const { return m_notice; }
    InlineNotice *messageLine() const { return m_message; }
    /** The rows as shown, groups first. */
    QList<TagManagementRow *> rows() const;
    /** The section headers and texts as shown, top to bottom, of the kind sections. */
    QStringList sectionTexts() const;
    /** The open reset sheet, or null. */
    OrganisationResetSheet *resetSheet() const;

    /** "Löschen …": asks first, then deletes by id. */
    void askToDelete(const QUuid &definitionID);
    /** "Organisation zurücksetzen …": reads the preview and opens the sheet. */
    void openResetSheet();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *introSection();
    QWidget *resetSection();
    void showModel();
    void rebuildSections();

    TagManagementModel *m_model;
    QVBoxLayout *m_page;
    QCheckBox *m_showsArchived = nullptr;
    QWidget *m_sections = nullptr;
    QPushButton *m_resetButton = nullptr;
    QLabel *m_resetReason = nullptr;
    InlineNotice *m_notice = nullptr;
    InlineNotice *m_message = nullptr;
    QPointer<OrganisationResetSheet> m_resetSheet;
};
