/*
 * Shows a status as a symbol beside its German label. The constructor and later changes both go
 * through setStatus(), which replaces symbol, text and accessible name together, so they always
 * belong to the same status. The status itself is not stored; the getters read what the child
 * widgets show.
 */
#include "features/shared/cards/VisitStatusLabel.h"

#include "features/shared/brand/SymbolLabel.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>

using namespace Qt::StringLiterals;

VisitStatusLabel::VisitStatusLabel(const VisitStatus &status, QWidget *parent)
    : QWidget(parent), m_symbol(new SymbolLabel(this)), m_text(new QLabel(this))
{
    m_text->setTextFormat(Qt::PlainText);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_symbol);
    layout->addWidget(m_text, 1);
    setStatus(status);
}

QString VisitStatusLabel::symbolName(const VisitStatus &status)
{
    // Comes before the switch, which dereferences known().
    if (!status.isRecognized())
        return u"questionmark.circle"_s;
    // Has no default, so a compiler that warns about unhandled enum values points here when a
    // status is added.
    switch (*status.known()) {
    case VisitStatusValue::NeedsReview:
        return u"pencil.circle"_s;
    case VisitStatusValue::Completed:
        return u"checkmark.circle"_s;
    case VisitStatusValue::Cancelled:
        return u"xmark.circle"_s;
    case VisitStatusValue::NoShow:
        return u"person.crop.circle.badge.questionmark"_s;
    }
    return u"questionmark.circle"_s;
}

void VisitStatusLabel::setStatus(const VisitStatus &status)
{
    m_symbol->setSymbol(symbolName(status));
    m_text->setText(status.germanLabel());
    setAccessibleName(status.germanLabel());
}

QString VisitStatusLabel::text() const
{
    return m_text->text();
}

QString VisitStatusLabel::shownSymbol() const
{
    return m_symbol->symbolName();
}

#include "moc_VisitStatusLabel.cpp"
