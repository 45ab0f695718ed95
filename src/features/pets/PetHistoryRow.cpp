/*
 * Builds one history entry as a column of text and caption, with a link row below when the entry
 * belongs to a visit. Everything is set once in the constructor from the entry, which is not kept,
 * so a changed entry needs a new row.
 */
#include "features/pets/PetHistoryRow.h"

#include "domain/navigation/DetailRoute.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/cards/CardLinkRow.h"
#include "features/shared/widgets/Accessibility.h"
#include "features/visits/VisitSummaryRow.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

PetHistoryRow::PetHistoryRow(const PetHistoryEntry &entry, QWidget *parent)
    : QWidget(parent), m_text(new QLabel(entry.text(), this)), m_caption(new QLabel(entry.captionText(), this))
{
    // Keeps Qt from detecting rich text: an entry containing "<b>" shows these characters instead
    // of turning bold.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setFont(TextStyle::font(font(), TextStyle::Body, QFont::Medium));
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setWordWrap(true);
    m_caption->setFont(TextStyle::font(font(), TextStyle::Caption));
    m_caption->setForegroundRole(QPalette::PlaceholderText);
    // Gives assistive tools text and caption as one name, joined by a comma.
    setAccessibleName(entry.text() + u", "_s + entry.captionText());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(2);
    layout->addWidget(m_text);
    layout->addWidget(m_caption);
    // Without a visit id no link is built and m_link stays null, so users of visitLink() must
    // check it.
    if (const std::optional<QUuid> visitID = entry.visitID()) {
        auto *label = new QWidget;
        auto *line = new QHBoxLayout(label);
        line->setContentsMargins({});
        line->setSpacing(4);
        const QFont caption = TextStyle::font(font(), TextStyle::Caption);
        auto *symbol = new SymbolLabel(u"calendar"_s, label);
        symbol->setFont(caption);
        auto *text = new QLabel(linkText(entry), label);
        text->setTextFormat(Qt::PlainText);
        text->setFont(caption);
        line->addWidget(symbol);
        line->addWidget(text, 1);
        m_link = new CardLinkRow(DetailRoute::visit(*visitID), label,
                                 Accessibility::openName(VisitSummaryRow::visitName(entry.visitDate())), this);
        // The row's own padding would indent the link against the text above it.
        m_link->layout()->setContentsMargins(0, 2, 0, 2);
        layout->addWidget(m_link);
    }
}

// An entry can have a visit id and still no visit date; the link then names the action instead of
// the day. Being static, it gives the link's wording without building a row.
QString PetHistoryRow::linkText(const PetHistoryEntry &entry)
{
    if (const std::optional<CalendarDate> day = entry.visitDate())
        return u"Besuch "_s + day->germanDisplay();
    return u"Besuch öffnen"_s;
}

#include "moc_PetHistoryRow.cpp"
