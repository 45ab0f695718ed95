#pragma once

#include "base/time/CalendarDate.h"
#include "domain/pets/facts/PetFactKind.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

struct PetFactRecord;

/** What the fact form edits; which of the value texts counts depends on the kind. */
struct PetFactDraft
{
    PetFactKind kind = PetFactKindValue::Note;
    /** A weight as typed. */
    QString weightText;
    /** The value of ages, notes and behaviour. */
    QString text;
    /** "yes" or "no"; empty until the user answers. */
    QString rabies;
    std::optional<CalendarDate> observedOn;
    QString note;

    /**
     * The draft for correcting a stored fact. A rabies fact without an answer starts without
     * one, so that saving asks for it instead of storing a "yes" nobody chose.
     */
    static PetFactDraft fromRecord(const PetFactRecord &record);

    /** The German reasons the draft cannot be saved; at most one, none when it can. */
    QStringList issues() const;

    friend bool operator==(const PetFactDraft &, const PetFactDraft &) = default;
};
