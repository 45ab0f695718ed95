#pragma once

#include "features/shared/widgets/StatusTone.h"

#include <QtWidgets/QWidget>

class QLabel;
class SymbolLabel;

/** The row of an empty or finished list: a large symbol, a title and an optional explanation. */
class EmptyStateRow : public QWidget
{
    Q_OBJECT

public:
    /** detail: empty for a row with the title alone. */
    EmptyStateRow(const QString &title, const QString &symbolName, const QString &detail,
                  StatusTone tone, QWidget *parent = nullptr);

    QString title() const;
    QString detail() const;
    bool showsDetail() const;
    QString symbolName() const;
    QColor symbolColor() const;

private:
    SymbolLabel *m_symbol;
    QLabel *m_title;
    QLabel *m_detail;
};
