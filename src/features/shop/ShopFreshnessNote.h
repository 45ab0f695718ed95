#pragma once

#include "features/shared/sync/SyncStatusSource.h"

#include <QtCore/QPointer>
#include <QtCore/QStringList>
#include <QtWidgets/QWidget>

class QLabel;
class SymbolLabel;

/**
 * How current this device's shop figures are: local only, or the last completed sync with
 * what has not been sent yet and what may be missing from the other device. Follows the sync
 * state as it changes.
 */
class ShopFreshnessNote : public QWidget
{
    Q_OBJECT

public:
    explicit ShopFreshnessNote(SyncStatusSource &source, QWidget *parent = nullptr);

    /** One line without a sync engine, one to three with one. */
    static QStringList lines(const std::optional<SyncStatusSnapshot> &status);
    /** The phase's symbol, "internaldrive" without a sync engine. */
    static QString symbolName(const std::optional<SyncStatusSnapshot> &status);

    QString text() const;
    QString shownSymbol() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void applyColors();

    QPointer<SyncStatusSource> m_source;
    SymbolLabel *m_symbol;
    QLabel *m_lines;
};
