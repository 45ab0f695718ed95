#pragma once

#include "features/shared/sync/SyncStatusSource.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QFrame>

#include <optional>

class QLabel;

/**
 * The boxed note above the figures: what they rest on, the cards on this computer alone or
 * the local cards with the sync state. Redraws when the source reports a change.
 */
class DataFreshnessNote : public QFrame
{
    Q_OBJECT

public:
    DataFreshnessNote(SyncStatusSource &source, QWidget *parent = nullptr);

    /** One line without an engine, two to four with one. */
    static QStringList lines(const std::optional<SyncStatusSnapshot> &status);
    /** The phase's symbol, "internaldrive" without an engine. */
    static QString symbolName(const std::optional<SyncStatusSnapshot> &status);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();

    QPointer<SyncStatusSource> m_source;
    QLabel *m_symbol;
    QLabel *m_lines;
};
