#pragma once

#include "base/json/JSONValue.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

/**
 * Single values of the booking data the server took over, as display texts. Reading never
 * fails: a missing key or a value that cannot be shown gives nothing. Texts come back as
 * stored (markup and control characters included); screens show them as plain text through
 * IntakeDisplayText.
 */
class BookingSnapshotView
{
public:
    /** One extra service booked with the appointment. */
    struct Addon
    {
        std::optional<QString> name;
        std::optional<QString> code;
        std::optional<QString> durationMin;

        friend bool operator==(const Addon &, const Addon &) = default;
    };

    explicit BookingSnapshotView(JSONValue::Object raw) : m_raw(std::move(raw)) {}
    /** A view only for a snapshot that is a JSON object; none for no snapshot or any other kind. */
    static std::optional<BookingSnapshotView> of(const std::optional<JSONValue> &snapshot);

    const JSONValue::Object &raw() const { return m_raw; }

    /**
     * Booleans as "1"/"0", numbers in decimal, non-blank texts exactly as stored; nothing for
     * a missing key, a blank text, null, arrays and objects.
     */
    std::optional<QString> text(const QString &key) const;
    /** "Ja", "Nein", "Nicht angegeben", or any other answer between German quotation marks. */
    QString rabiesDisplay() const;
    /** The object elements of "addons" in order; other elements are skipped. */
    QList<Addon> addons() const;

    friend bool operator==(const BookingSnapshotView &, const BookingSnapshotView &) = default;

private:
    JSONValue::Object m_raw;
};
