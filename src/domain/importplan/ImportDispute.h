#pragma once

#include "base/text/EnumText.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

/** A question the planner asks the user, with its possible answers. */
struct ImportDispute
{
    enum class Kind {
        SourceSpecies,
        OwnerPhoneSwap,
        OwnerMerge,
        OwnerSameName,
        OwnerNameOnly,
        OwnerPhoneOnly,
        OwnerMissing,
        PetMerge,
        PetUnnamed,
        Amount,
        Tip,
        Status,
        VisitUnclear,
        PetSpeciesLink,
    };

    struct Option
    {
        /** Stored as the answer ("defer", "merge", "assign:…"). */
        QString id;
        QString label;

        friend bool operator==(const Option &, const Option &) = default;
    };

    /** The decision key: a prefix naming the case, "|" and the record or group concerned. */
    QString id;
    Kind kind = Kind::SourceSpecies;
    QStringList details;
    QList<Option> options;
    QString suggested;
    /** The stored answer when it names one of the options, otherwise the suggestion. */
    QString chosen;

    friend bool operator==(const ImportDispute &, const ImportDispute &) = default;

    static QString germanTitle(Kind kind);
    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(const QString &text);
    /** Every kind in declaration order. */
    static QList<Kind> allKinds();
};

template <>
struct EnumTexts<ImportDispute::Kind>
{
    using Kind = ImportDispute::Kind;
    static constexpr std::pair<Kind, const char *> table[] = {
        {Kind::SourceSpecies, "sourceSpecies"},   {Kind::OwnerPhoneSwap, "ownerPhoneSwap"},
        {Kind::OwnerMerge, "ownerMerge"},         {Kind::OwnerSameName, "ownerSameName"},
        {Kind::OwnerNameOnly, "ownerNameOnly"},   {Kind::OwnerPhoneOnly, "ownerPhoneOnly"},
        {Kind::OwnerMissing, "ownerMissing"},     {Kind::PetMerge, "petMerge"},
        {Kind::PetUnnamed, "petUnnamed"},         {Kind::Amount, "amount"},
        {Kind::Tip, "tip"},                       {Kind::Status, "status"},
        {Kind::VisitUnclear, "visitUnclear"},     {Kind::PetSpeciesLink, "petSpeciesLink"},
    };
};
