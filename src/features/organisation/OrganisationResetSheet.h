#pragma once

#include "domain/tags/OrganisationResetPreview.h"

#include <QtWidgets/QDialog>

#include <functional>
#include <optional>

class QGridLayout;
class QPushButton;

/**
 * Asks before the organisation reset: what it would remove, what stays, why it may not run
 * now. Opened with open(); "Abbrechen" and Esc close it without a change.
 */
class OrganisationResetSheet : public QDialog
{
    Q_OBJECT

public:
    using Reset = std::function<void()>;

    /** blocker: absent when the reset may run. */
    OrganisationResetSheet(const OrganisationResetPreview &preview,
                           const std::optional<QString> &blocker, Reset onReset,
                           QWidget *parent = nullptr);

    QPushButton *resetButton() const { return m_reset; }
    QPushButton *cancelButton() const { return m_cancel; }
    /** The label and count of each grid row, as shown; empty when nothing would be removed. */
    QList<std::pair<QString, QString>> rows() const;
    /** Every text the sheet shows, in order. */
    QStringList texts() const;

    static constexpr int width = 460;

private:
    void row(const QString &label, qint64 count);

    QGridLayout *m_grid = nullptr;
    int m_gridRows = 0;
    QPushButton *m_reset;
    QPushButton *m_cancel;
};
