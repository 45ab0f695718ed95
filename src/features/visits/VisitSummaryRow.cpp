#include "features/visits/VisitSummaryRow.h"

#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/cards/VisitStatusLabel.h"

#include <QtGui/QFontMetrics>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** One line that cuts its text to its width instead of widening the row. */
class VisitSummaryServiceLine : public QLabel
{
public:
    VisitSummaryServiceLine(const QString &text, QWidget *parent) : QLabel(parent), m_full(text)
    {
        // Line breaks in the stored text would make a second line.
        m_full.replace(u'\n', u' ');
        setTextFormat(Qt::PlainText);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setText(m_full);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

QLabel *visitSummaryLine(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(TextStyle::font(parent->font(), TextStyle::Callout));
    return label;
}

} // namespace

VisitSummaryRow::VisitSummaryRow(const std::optional<CalendarDate> &visitDate,
                                 const std::optional<QString> &serviceText,
                                 const VisitStatus &status,
                                 const std::optional<QString> &secondaryText, QWidget *parent)
    : QWidget(parent),
      m_date(new QLabel(dateText(visitDate), this)),
      m_status(new VisitStatusLabel(status, this)),
      m_service(new VisitSummaryServiceLine(serviceLine(serviceText), this))
{
    m_date->setTextFormat(Qt::PlainText);
    m_date->setFont(TextStyle::font(font(), TextStyle::Body, QFont::DemiBold));
    // The status is the quieter part of the line.
    m_status->setFont(TextStyle::font(font(), TextStyle::Caption));
    for (QLabel *part : m_status->findChildren<QLabel *>())
        part->setForegroundRole(QPalette::PlaceholderText);
    for (SymbolLabel *symbol : m_status->findChildren<SymbolLabel *>())
        symbol->setColor(SystemColor::secondary(palette()));

    auto *head = new QHBoxLayout;
    head->setContentsMargins({});
    head->setSpacing(8);
    head->addWidget(m_date, 0, Qt::AlignBaseline);
    head->addStretch(1);
    head->addWidget(m_status, 0, Qt::AlignBaseline);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 2, 0, 2);
    column->setSpacing(2);
    column->addLayout(head);
    if (secondaryText) {
        m_secondary = visitSummaryLine(*secondaryText, this);
        column->addWidget(m_secondary);
    }
    m_service->setFont(TextStyle::font(font(), TextStyle::Callout));
    m_service->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_service);
}

QString VisitSummaryRow::dateText(const std::optional<CalendarDate> &visitDate)
{
    return visitDate ? visitDate->germanDisplay() : u"Ohne Datum"_s;
}

QString VisitSummaryRow::serviceLine(const std::optional<QString> &serviceText)
{
    return serviceText.value_or(u"Keine Leistung eingetragen"_s);
}
