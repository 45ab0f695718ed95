#pragma once

#include "features/shared/forms/FormSection.h"

#include <QtCore/QPointer>

class ImportDisputesModel;
class QLabel;
class QListView;
class QMenu;
struct ImportPlan;

/**
 * The section "Zu entscheiden (N)": one list over the plan's disputes, a heading per kind.
 * A dispute's picker opens as a menu (click, Return, Space or the menu key); the pick is only
 * reported, by the dispute's id and the option's id.
 */
class ImportDisputesSection : public FormSection
{
    Q_OBJECT

public:
    /** Over `model`, or a model of its own when none is given. */
    explicit ImportDisputesSection(ImportDisputesModel *model = nullptr, QWidget *parent = nullptr);

    /** The header's count, and the rows through the model. */
    void setPlan(const ImportPlan &plan);
    /** The header's count of the model's disputes. */
    void refreshHeader();
    QString header() const;
    ImportDisputesModel *model() const { return m_model; }
    QListView *list() const { return m_list; }
    /** Opens the picker of the dispute's row; false when the list has no such dispute. */
    bool openPicker(const QString &disputeID);
    /** The open picker menu, or null. */
    QMenu *pickerMenu() const;

Q_SIGNALS:
    void chosen(const QString &disputeID, const QString &optionID);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void copyCurrent();

    ImportDisputesModel *m_model;
    QLabel *m_header;
    QListView *m_list;
    QPointer<QMenu> m_picker;
};
