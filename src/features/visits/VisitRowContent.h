#pragma once

#include "domain/lists/VisitRowModel.h"
#include "domain/tags/AppliedTag.h"
#include "domain/tags/TagColor.h"
#include "features/visits/MoneyCell.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <optional>

/**
 * Everything one row of the visit table draws, made once from its row model the first time
 * the row is shown, so that painting only lays the texts out.
 */
struct VisitRowContent
{
    QUuid id;
    /** day.month.year, or "Ohne Datum". */
    QString date;
    /** "pawprint" for dogs and cats, "questionmark.circle" otherwise. */
    QString petSymbol;
    QString petName;
    /** " · " and the trimmed breed; none when there is no breed. */
    std::optional<QString> petBreed;
    /** Name · breed, or the species without a breed. */
    QString petHelp;
    QString owner;
    /** None shows "–" in the secondary colour. */
    std::optional<QString> service;
    MoneyCell amount{std::nullopt};
    MoneyCell tip{std::nullopt};
    /** "Nicht angegeben" for no method and a stored "none", as the column sorts it. */
    QString payment;
    bool paymentKnown = false;
    QString status;
    QString statusSymbol;
    /** The visit's flags and groups and those it inherits, in chip order; markers colour the row. */
    QList<AppliedTag> chips;
    std::optional<TagColor> color;

    static VisitRowContent of(const VisitRowModel &row);

    /** The service as the cell shows it: its lines joined by " · ", empty ones left out. */
    QString serviceText() const;
    /** The text of a column (VisitTableColumns' numbers), as read aloud and copied. */
    QString columnText(int column) const;

    friend bool operator==(const VisitRowContent &, const VisitRowContent &) = default;
};
