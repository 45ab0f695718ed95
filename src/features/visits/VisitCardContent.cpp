/*
 * Builds the sections of a loaded visit card and replaces them as the model changes. stateChanged
 * leads to showVisit(), which rebuilds the header and the sections made from the visit's record;
 * bookingChanged leads to showBooking(), which rebuilds the booking and the pet's facts. Both make
 * a fresh section, pass it with the old one to placeAfter() and then store it in its member,
 * because later sections use that member as their anchor.
 */
#include "features/visits/VisitCardContent.h"

#include "domain/navigation/DetailRoute.h"
#include "domain/visits/DurationInput.h"
#include "features/organisation/CardHeaderModel.h"
#include "features/sections/CustomSectionsSection.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/cards/CardLinkRow.h"
#include "features/shared/cards/VisitStatusLabel.h"
#include "features/shared/forms/FormSection.h"
#include "features/shared/widgets/Accessibility.h"
#include "features/shared/widgets/CaptionLabel.h"
#include "features/visits/VisitCardModel.h"

#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

/** A value at the trailing edge; notes and care fields may be copied. */
QLabel *visitCardValue(const QString &text, QWidget *parent, bool selectable = false)
{
    // Returned as selectableLabel() made it; the wrapping and alignment below are set on the other
    // values only.
    if (selectable)
        return CardContent::selectableLabel(text, parent);
    QLabel *label = CardContent::textLabel(text, parent);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

/** Symbol and text side by side, for the link rows. */
QWidget *visitCardLinkLabel(const QString &symbolName, std::initializer_list<QLabel *> parts)
{
    // Takes over the parts, which are passed without a parent: empty ones are deleted, the others
    // become children of the new widget. A caller must not touch a part after the call.
    auto *label = new QWidget;
    auto *icon = new SymbolLabel(symbolName, label);
    icon->setColor(Brand::petrol());
    auto *layout = new QHBoxLayout(label);
    layout->setContentsMargins(0, 1, 0, 1);
    // No gap here and no glue in the accessible name, because the suffixes bring their own
    // separator: "Bello" and " · Pudel" read as "Bello · Pudel".
    layout->setSpacing(0);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    layout->addSpacing(8);
    QStringList texts;
    for (QLabel *part : parts) {
        if (part->text().isEmpty()) {
            delete part;
            continue;
        }
        part->setParent(label);
        layout->addWidget(part);
        texts.append(part->text());
    }
    layout->addStretch(1);
    label->setAccessibleName(texts.join(QString()));
    return label;
}

// A lone label or status gives its own text. Any other widget gives the non-empty labels below it
// in the order findChildren() returns them, which need not be their order on screen.
QString visitCardShownText(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *status = qobject_cast<const VisitStatusLabel *>(widget))
        return status->text();
    QStringList texts;
    for (const QLabel *label : widget->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    return texts.join(u" / "_s);
}

} // namespace

VisitCardContent::VisitCardContent(VisitCardModel &model, QWidget *parent)
    : CardContent(model, ImportDataSection::Scope::Visit, model.title(), parent), m_model(model)
{
    connect(&model, &VisitCardModel::stateChanged, this, &VisitCardContent::showVisit);
    connect(&model, &VisitCardModel::bookingChanged, this, &VisitCardContent::showBooking);
    // The visit is loaded by now, so the first build does not wait for a signal. The model is kept
    // by reference and has to outlive this widget.
    showVisit();
}

QStringList VisitCardContent::rowTexts(const FormSection *section)
{
    QStringList rows;
    // Sections without content are null, so they simply read as no rows.
    if (!section)
        return rows;
    const QFormLayout *form = section->formLayout();
    for (int row = 0; row < form->rowCount(); ++row) {
        const QLayoutItem *label = form->itemAt(row, QFormLayout::LabelRole);
        const QLayoutItem *field = form->itemAt(row, QFormLayout::FieldRole);
        const QLayoutItem *wide = form->itemAt(row, QFormLayout::SpanningRole);
        // itemAt() is null for a role the row does not use: a row has either a label and a field,
        // giving "Datum: 01.03.2026", or one spanning item. An item without a widget, such as a
        // nested layout, adds nothing.
        if (label && field && label->widget() && field->widget())
            rows.append(visitCardShownText(label->widget()) + u": "_s + visitCardShownText(field->widget()));
        else if (wide && wide->widget())
            rows.append(visitCardShownText(wide->widget()));
    }
    return rows;
}

void VisitCardContent::placeAfter(QWidget *old, QWidget *fresh, QWidget *before)
{
    // The index is taken from where `before` stands now, so that block has to be in place already:
    // with `before` at 2, `fresh` belongs at 3.
    replaceBlock(old, fresh, indexOf(before) + 1);
}

void VisitCardContent::showVisit()
{
    const VisitRecord *visit = m_model.visit();
    // A state without a visit leaves the blocks as they are.
    if (!visit)
        return;
    showHeader();

    auto *fields = new FormSection(u"Besuch"_s, this);
    fields->addRow(u"Datum"_s, visitCardValue(VisitCardModel::dateText(*visit), fields));
    auto *status = new VisitStatusLabel(visit->status, fields);
    auto *statusCell = new QWidget(fields);
    auto *statusLine = new QHBoxLayout(statusCell);
    statusLine->setContentsMargins({});
    // The stretch pushes the status to the trailing edge, in line with the values of the other
    // rows.
    statusLine->addStretch(1);
    statusLine->addWidget(status);
    fields->addRow(u"Status"_s, statusCell);
    fields->addRow(u"Leistung"_s, visitCardValue(VisitCardModel::textOrDash(visit->serviceText), fields));
    // An offered field without a stored value still gets its row, with a dash from textOrDash().
    if (m_model.showsCareProducts())
        fields->addRow(u"Pflegeprodukte"_s,
                       visitCardValue(VisitCardModel::textOrDash(visit->careProducts), fields, true));
    if (m_model.showsClipperBlades())
        fields->addRow(u"Scherköpfe"_s,
                       visitCardValue(VisitCardModel::textOrDash(visit->clipperBlades), fields, true));
    fields->addRow(u"Tatsächliche Dauer"_s, visitCardValue(VisitCardModel::durationText(*visit), fields));
    // No dash here: the row exists only when the source gave a duration text.
    if (visit->durationSourceText)
        fields->addRow(u"Dauer laut Quelle"_s,
                       visitCardValue(DurationInput::displaySourceText(*visit->durationSourceText), fields));
    placeAfter(m_visit, fields, headerBlock());
    // Set after the swap, which still needs the old pointer, and before showBooking(), which
    // returns at once while m_visit is null.
    m_visit = fields;
    // The booking blocks follow their own reads; only the first visit places them.
    if (!m_bookingPlaced)
        showBooking();

    auto *amounts = new FormSection(VisitCardModel::amountsTitle(*visit), this);
    amounts->addRow(u"Betrag"_s, visitCardValue(VisitCardModel::centsText(visit->amountCents), amounts));
    amounts->addRow(u"Trinkgeld"_s, visitCardValue(VisitCardModel::centsText(visit->tipCents), amounts));
    amounts->addRow(u"Zahlungsart"_s,
                    visitCardValue(PaymentMethod::germanLabel(visit->paymentMethod), amounts));
    // The anchor is the nearest section that exists above: the facts, else the booking, else the
    // visit. With a booking but no facts, the amounts come right after the booking.
    placeAfter(m_amounts, amounts, m_facts ? m_facts : m_booking ? m_booking : m_visit);
    m_amounts = amounts;

    auto *notes = new FormSection(u"Notizen"_s, this);
    notes->addRow(u"Besuchsnotiz"_s, CardContent::noteLabel(VisitCardModel::textOrDash(visit->visitNote), notes));
    notes->addRow(u"Verhalten"_s, CardContent::noteLabel(VisitCardModel::textOrDash(visit->behaviorNote), notes));
    placeAfter(m_notes, notes, m_amounts);
    m_notes = notes;

    const VisitCardModel::PetLine line = VisitCardModel::petLine(*visit);
    auto *pet = new FormSection(u"Tier"_s, this);
    // The three labels have no parent because visitCardLinkLabel() adopts or deletes them, so
    // their fonts are set before that call.
    QLabel *name = CardContent::lineLabel(line.name, nullptr);
    name->setFont(TextStyle::font(name->font(), TextStyle::Body, QFont::DemiBold));
    QLabel *breed = CardContent::lineLabel(line.breedSuffix, nullptr);
    breed->setFont(TextStyle::font(breed->font(), TextStyle::Body, QFont::Medium));
    QLabel *owner = CardContent::lineLabel(line.ownerSuffix, nullptr, true);
    pet->addRow(new CardLinkRow(DetailRoute::pet(visit->petID),
                                visitCardLinkLabel(u"pawprint"_s, {name, breed, owner}),
                                Accessibility::openName(u"Tier"_s, line.name), pet));
    // The custom sections stand between the notes and the pet, so they are the anchor here and not
    // m_notes.
    placeAfter(m_pet, pet, customSections());
    m_pet = pet;

    // Stays null without provenance; placeAfter() then only takes away the section shown before.
    FormSection *origin = nullptr;
    if (visit->provenance) {
        origin = new FormSection(u"Herkunft"_s, this);
        origin->addRow(u"Quelle"_s, visitCardValue(visit->provenance->sourceSystem, origin, true));
        origin->addRow(u"Ursprüngliche ID"_s,
                       visitCardValue(visit->provenance->sourceRecordID, origin, true));
    }
    placeAfter(m_origin, origin, m_pet);
    m_origin = origin;

    showTechnical(visit->id, visit->sync, visit->isDemoRecord);
}

// Needs a loaded visit, since visit() is dereferenced unchecked. showVisit() keeps to this by
// returning before showHeader() when there is none.
CardHeaderModel VisitCardContent::headerModel() const
{
    const VisitRecord &visit = *m_model.visit();
    return {m_model.title(),
            std::nullopt,
            VisitCardModel::petNameAndBreed(visit),
            VisitCardModel::headerSubtitle(visit),
            u"calendar"_s,
            m_model.tags(),
            std::nullopt};
}

void VisitCardContent::showBooking()
{
    // Before the first visit there is no section to follow. Nothing is lost: m_bookingPlaced stays
    // false, so showVisit() calls this again once m_visit is set, and the model's current booking
    // is read then.
    if (!m_visit)
        return;
    FormSection *booking = nullptr;
    if (const auto &intake = m_model.intake()) {
        booking = new FormSection(u"Buchung"_s, this);
        const QString link = VisitCardModel::intakeLinkText(*intake);
        booking->addRow(new CardLinkRow(
            DetailRoute::intake(intake->id),
            visitCardLinkLabel(u"tray.and.arrow.down"_s, {CardContent::lineLabel(link, nullptr)}),
            Accessibility::openName(link), booking));
        // These rows need a booking: without an intake the loop is not reached, whatever facts the
        // model holds.
        for (const VisitCardModel::FactRow &row : m_model.bookingFactRows())
            booking->addRow(row.label, visitCardValue(row.value, booking));
        if (const auto note = VisitCardModel::intakeGoneNote(*intake))
            booking->addRow(new CaptionLabel(*note, booking));
    }
    // Set even when neither section is made: it records that the booking's blocks were dealt with,
    // not that one is visible.
    m_bookingPlaced = true;
    placeAfter(m_booking, booking, m_visit);
    m_booking = booking;

    FormSection *facts = nullptr;
    const QList<VisitCardModel::FactRow> rows = m_model.visitFactRows();
    // Without rows the section would be a bare title, so it stays null and an earlier one is
    // removed.
    if (!rows.isEmpty()) {
        facts = new FormSection(u"Angaben zum Tier (dieser Besuch)"_s, this);
        for (const VisitCardModel::FactRow &row : rows) {
            auto *stack = new QWidget(facts);
            auto *lines = new QVBoxLayout(stack);
            lines->setContentsMargins({});
            lines->setSpacing(2);
            auto *valueLine = new QHBoxLayout;
            QLabel *value = visitCardValue(row.value, stack, true);
            QLabel *label = CardContent::textLabel(row.label, stack);
            // The row spans the form as a single widget, so the tie between label and value is
            // made by hand for assistive tools.
            label->setBuddy(value);
            valueLine->addWidget(label, 0, Qt::AlignTop);
            valueLine->addWidget(value, 1);
            lines->addLayout(valueLine);
            lines->addWidget(new CaptionLabel(row.origin, stack));
            facts->addRow(stack);
        }
    }
    // The amounts need no move when this runs on its own: blocks inserted above them push them
    // down.
    placeAfter(m_facts, facts, m_booking ? m_booking : m_visit);
    m_facts = facts;
}

#include "moc_VisitCardContent.cpp"
