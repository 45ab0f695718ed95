/*
 * Builds the whole row in the constructor and offers no setters, so another state needs another
 * row. The symbol stands at the top beside a column with the title and the wrapping detail. The
 * getters read back from the child widgets, which are the only place the texts, symbol and colour
 * are kept.
 */
#include "features/shared/cards/EmptyStateRow.h"

#include "features/shared/brand/SymbolLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

EmptyStateRow::EmptyStateRow(const QString &title, const QString &symbolName,
                             const QString &detail, StatusTone tone, QWidget *parent)
    : QWidget(parent),
      m_symbol(new SymbolLabel(symbolName, this)),
      m_title(new QLabel(title, this)),
      m_detail(new QLabel(detail, this))
{
    // Scales the symbol with the row's font: 13 points give 22, 26 points give 44.
    m_symbol->setPointSize(font().pointSizeF() * 22.0 / 13.0);
    m_symbol->setColor(statusToneColor(tone, palette()));
    m_title->setTextFormat(Qt::PlainText);
    QFont headline = m_title->font();
    headline.setBold(true);
    m_title->setFont(headline);
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    m_detail->setForegroundRole(QPalette::PlaceholderText);
    // Hidden rather than left empty, since a layout still gives an empty label its room and
    // spacing but skips a hidden one.
    m_detail->setVisible(!detail.isEmpty());
    setAccessibleName(detail.isEmpty() ? title : title + u", " + detail);

    auto *lines = new QVBoxLayout;
    lines->setSpacing(2);
    lines->addWidget(m_title);
    lines->addWidget(m_detail);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->setSpacing(10);
    layout->addWidget(m_symbol, 0, Qt::AlignTop);
    layout->addLayout(lines, 1);
}

QString EmptyStateRow::title() const
{
    return m_title->text();
}

QString EmptyStateRow::detail() const
{
    return m_detail->text();
}

bool EmptyStateRow::showsDetail() const
{
    // isVisible() would also be false while the row or a parent is not shown yet; isHidden() tells
    // just what the constructor decided.
    return !m_detail->isHidden();
}

QString EmptyStateRow::symbolName() const
{
    return m_symbol->symbolName();
}

QColor EmptyStateRow::symbolColor() const
{
    return m_symbol->color();
}

#include "moc_EmptyStateRow.cpp"
