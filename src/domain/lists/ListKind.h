/*
 * Defines the choices a list can be set to and pairs each one with a fixed text. Each enum has an
 * EnumTexts specialization whose table holds a row per enumerator, and the sort and grouping enums
 * also have an array of their values in declaration order. Nothing here ties these together, so a
 * new enumerator has to be added by hand to the enum, its table and, where there is one, its
 * array.
 */
#pragma once

#include "base/text/EnumText.h"

#include <array>

/** The three lists of the main window; stored inside saved views. */
enum class ListKind { Clients, Pets, Visits };

template <>
struct EnumTexts<ListKind>
{
    static constexpr std::pair<ListKind, const char *> table[] = {
        {ListKind::Clients, "clients"},
        {ListKind::Pets, "pets"},
        {ListKind::Visits, "visits"},
    };
};

/** The order of the client list. */
enum class ClientSort { NameAscending, NameDescending, LastVisit, FirstVisit, CreatedAt };

template <>
struct EnumTexts<ClientSort>
{
    static constexpr std::pair<ClientSort, const char *> table[] = {
        {ClientSort::NameAscending, "nameAscending"},
        {ClientSort::NameDescending, "nameDescending"},
        {ClientSort::LastVisit, "lastVisit"},
        {ClientSort::FirstVisit, "firstVisit"},
        {ClientSort::CreatedAt, "createdAt"},
    };
};

/* The size is written by hand. Too many values do not compile, but too few do: the slots left over
   would be value-initialized to NameAscending, which would then occur twice. */
inline constexpr std::array<ClientSort, 5> allClientSorts = {
    ClientSort::NameAscending, ClientSort::NameDescending, ClientSort::LastVisit,
    ClientSort::FirstVisit, ClientSort::CreatedAt};

/** The order of the pet list. */
enum class PetSort { Name, Owner, LastVisit, CreatedAt };

template <>
struct EnumTexts<PetSort>
{
    /* "lastVisit" and "createdAt" also stand in the ClientSort table, so a text identifies a value
       only together with its enum type. */
    static constexpr std::pair<PetSort, const char *> table[] = {
        {PetSort::Name, "name"},
        {PetSort::Owner, "owner"},
        {PetSort::LastVisit, "lastVisit"},
        {PetSort::CreatedAt, "createdAt"},
    };
};

inline constexpr std::array<PetSort, 4> allPetSorts = {PetSort::Name, PetSort::Owner,
                                                       PetSort::LastVisit, PetSort::CreatedAt};

/** How the visit list is split into sections. */
enum class VisitGroupingMode { Date, Pets, Clients, None };

template <>
struct EnumTexts<VisitGroupingMode>
{
    static constexpr std::pair<VisitGroupingMode, const char *> table[] = {
        {VisitGroupingMode::Date, "date"},
        {VisitGroupingMode::Pets, "pets"},
        {VisitGroupingMode::Clients, "clients"},
        {VisitGroupingMode::None, "none"},
    };
};

inline constexpr std::array<VisitGroupingMode, 4> allVisitGroupingModes = {
    VisitGroupingMode::Date, VisitGroupingMode::Pets, VisitGroupingMode::Clients,
    VisitGroupingMode::None};
