/*
 * Declares a scroll area that presents one SyncSettingsModel as a page of form sections. Each of
 * the three section builders returns a section, while the labels, buttons and notices that change
 * later are kept as members. The counters and the server details each have a RowBlock, so the two
 * row lists are tracked apart.
 */
#pragma once

#include "features/sync/SyncSettingsModel.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QScrollArea>

class FormSection;
class InlineNotice;
class QLabel;
class QLineEdit;
class QPushButton;
class StatusLine;
class SymbolLabel;

/**
 * The settings page "Synchronisation": status with the counters and the sync buttons, the
 * server and this device, and the device token. It shows SyncSettingsModel, which it owns.
 */
class SyncSettingsView : public QScrollArea
{
    Q_OBJECT

public:
    explicit SyncSettingsView(SyncSettingsModel *model, QWidget *parent = nullptr);
    ~SyncSettingsView() override;

    static QString navigationTitle();

    /* Dereferences without a check, so m_model has to be non-null for as long as the view is used. */
    SyncSettingsModel &model() const { return *m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct RowBlock
    {
        FormSection *section = nullptr;
        int first = 0;
        QList<SyncSettingsModel::Row> shown;
    };

    FormSection *statusSection();
    FormSection *serverSection();
    FormSection *tokenSection();
    void showModel();
    /* Takes the block by non-const reference, because what it remembers about its rows can change
       with a call. */
    void showRows(RowBlock &block, const QList<SyncSettingsModel::Row> &rows);
    void applyColors();

    /* The only pointer member without a default value: the constructor has to set it. */
    SyncSettingsModel *m_model;
    QLabel *m_testText = nullptr;
    SymbolLabel *m_testSymbol = nullptr;
    StatusLine *m_status = nullptr;
    RowBlock m_countRows;
    RowBlock m_serverRows;
    QPushButton *m_conflicts = nullptr;
    QPushButton *m_failedChanges = nullptr;
    QPushButton *m_check = nullptr;
    QPushButton *m_syncNow = nullptr;
    FormSection *m_token = nullptr;
    QLabel *m_storedValue = nullptr;
    QPushButton *m_replace = nullptr;
    QLineEdit *m_field = nullptr;
    QWidget *m_entryButtons = nullptr;
    QPushButton *m_save = nullptr;
    QPushButton *m_cancel = nullptr;
    QLabel *m_message = nullptr;
    InlineNotice *m_provisioning = nullptr;
    InlineNotice *m_restoreNotice = nullptr;
};
