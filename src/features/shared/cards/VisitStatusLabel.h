#pragma once

#include "domain/visits/VisitStatus.h"

#include <QtWidgets/QWidget>

class QLabel;
class SymbolLabel;

/** A visit's status as its German label after a symbol of its own. */
class VisitStatusLabel : public QWidget
{
    Q_OBJECT

public:
    explicit VisitStatusLabel(const VisitStatus &status, QWidget *parent = nullptr);

    static QString symbolName(const VisitStatus &status);

    void setStatus(const VisitStatus &status);
    QString text() const;
    QString shownSymbol() const;

private:
    SymbolLabel *m_symbol;
    QLabel *m_text;
};
