/*
 * Builds the identity, booking-data and technical parts of the intake card as form sections from
 * values that IntakeCardContent has already prepared. The booking and technical parts share one
 * helper that lays rows out inside a collapsible group and reports clicks through a callback.
 * Nothing is kept between calls: the caller passes in the open state, takes the finished section
 * and can later reach its group through disclosureOf().
 */
#include "features/intake/IntakeCardSections.h"

#include "domain/intake/BookingSnapshotView.h"
#include "domain/intake/IntakeLinkedCards.h"
#include "domain/intake/IntakeOverview.h"
#include "features/intake/IntakeCardContent.h"
#include "features/intake/IntakeIdentityRow.h"
#include "features/shared/cards/CardContent.h"
#include "features/shared/cards/CardLinkRow.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/Accessibility.h"
#include "features/shared/widgets/DisclosureGroup.h"
#include "features/shared/widgets/InlineNotice.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Only a row that has a value can become a selectable label; a selectable row without one still
// falls through to the dash, as does any other empty row.
QLabel *intakeSectionsValue(const IntakeCardContent::Row &row, QWidget *parent)
{
    if (row.value && row.selectable)
        return CardContent::selectableLabel(*row.value, parent);
    QLabel *label = CardContent::textLabel(row.value.value_or(u"–"_s), parent, !row.value);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

FormSection *intakeSectionsDisclosure(const QString &title, const QList<IntakeCardContent::Row> &rows, bool open,
                                      IntakeCardSections::Toggled toggled, QWidget *parent)
{
    // The outer section gets an empty header because the group carries the title itself.
    auto *section = new FormSection({}, parent);
    auto *group = new DisclosureGroup(title, section);
    for (const IntakeCardContent::Row &row : rows) {
        QLabel *label = CardContent::textLabel(row.label, group->details());
        group->formLayout()->addRow(label, intakeSectionsValue(row, group->details()));
    }
    group->setExpanded(open);
    // Connected after the group's own handler, so the group is already open or closed.
    QObject::connect(group->disclosure(), &QToolButton::clicked, group, [group, toggled = std::move(toggled)] {
        // The callback may be empty, and calling an empty std::function would throw.
        if (toggled)
            toggled(group->isExpanded());
    });
    section->addRow(group);
    return section;
}

} // namespace

FormSection *IntakeCardSections::identity(const IntakeListItem &item, const IntakeLinkedCards &cards,
                                          const std::optional<QString> &cardsError, QWidget *parent)
{
    // Decided before any widget is created, so the null return leaves nothing behind to delete.
    const auto identity = IntakeCardContent::identity(item, cards);
    if (!identity)
        return nullptr;
    auto *section = new FormSection(identity->header, parent);
    if (cardsError) {
        auto *notice = new InlineNotice(InlineNotice::Kind::Warning, section);
        notice->setText(*cardsError);
        section->addRow(notice);
    }
    for (const IntakeCardContent::IdentityEntry &entry : identity->entries) {
        // Created without a parent because its place depends on the route: it is either handed to
        // a CardLinkRow or becomes a direct child of the section.
        auto *row = new IntakeIdentityRow(entry.line);
        if (entry.route) {
            auto *link = new CardLinkRow(*entry.route, row, Accessibility::openName(row->accessibleName()), section);
            section->addRow(link);
        } else {
            row->setParent(section);
            section->addRow(row);
        }
    }
    return section;
}

FormSection *IntakeCardSections::booking(const IntakeListItem &item, bool open, Toggled toggled, QWidget *parent)
{
    // Without a readable snapshot the result is a plain section with one line; open and toggled
    // then have no effect, and disclosureOf() finds no group in it.
    if (const auto snapshot = BookingSnapshotView::of(item.record.snapshot))
        return intakeSectionsDisclosure(IntakeCardContent::bookingDisclosureTitle(),
                                        IntakeCardContent::bookingRows(*snapshot), open, std::move(toggled),
                                        parent);
    auto *section = new FormSection(u"Buchungsdaten"_s, parent);
    QLabel *line = CardContent::textLabel(IntakeCardContent::missingBookingText(item.record), section, true);
    line->setWordWrap(true);
    section->addRow(line);
    return section;
}

FormSection *IntakeCardSections::technical(const BookingIntakeRecord &record, bool open, Toggled toggled,
                                           QWidget *parent)
{
    // The label search below is recursive, so it also reaches the labels nested in the group's
    // details.
    FormSection *section = intakeSectionsDisclosure(u"Technik"_s, IntakeCardContent::technicalRows(record), open,
                                                    std::move(toggled), parent);
    // Drawn in the secondary style.
    for (QLabel *label : section->findChildren<QLabel *>())
        label->setForegroundRole(QPalette::PlaceholderText);
    return section;
}

DisclosureGroup *IntakeCardSections::disclosureOf(const FormSection *section)
{
    // Searches the whole child tree, so the group is found however deeply the section nests it.
    return section ? section->findChild<DisclosureGroup *>() : nullptr;
}
