/*
 * Reads single values out of a booking's JSON object and turns them into display texts. of() lets
 * only JSON objects through, and text(), rabiesDisplay() and addons() all rely on snapshotViewText
 * for the conversion. That one function decides what counts as absent, so a change to its output
 * also affects the answers rabiesDisplay compares with.
 */
#include "domain/intake/BookingSnapshotView.h"

#include <charconv>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The shortest text that reads back as the same double, keeping ".0" on whole numbers and
// switching to an exponent outside 1e-4 .. 1e16, as the other devices print doubles.
QString snapshotViewDoubleText(double value)
{
    // Infinities and NaN leave here, since the ".0" added below would spoil their text.
    if (!std::isfinite(value))
        return QString::number(value);
    char buffer[64];
    const double magnitude = std::fabs(value);
    // Zero is excluded because it lies below 1e-4 yet should read "0.0". 0.00005 becomes "5e-05"
    // and 1e16 becomes "1e+16".
    const bool scientific = magnitude != 0 && (magnitude < 1e-4 || magnitude >= 1e16);
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value,
                                      scientific ? std::chars_format::scientific : std::chars_format::fixed);
    // to_chars writes no terminating null, so the length must come from result.ptr.
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    if (!scientific && !text.contains(u'.'))
        text += u".0"_s;
    return text;
}

std::optional<QString> snapshotViewText(const JSONValue::Object &object, const QString &key)
{
    const auto member = object.find(key);
    if (member == object.end())
        return std::nullopt;
    const JSONValue &value = member->second;
    switch (value.type()) {
    case JSONValue::Type::Bool:
        // rabiesDisplay compares with exactly these two texts to answer "Ja" or "Nein".
        return *value.asBool() ? u"1"_s : u"0"_s;
    case JSONValue::Type::Int:
        return QString::number(*value.asInt());
    case JSONValue::Type::Double:
        return snapshotViewDoubleText(*value.asDouble());
    case JSONValue::Type::String: {
        const QString &text = *value.asString();
        // QChar::isSpace covers line breaks too.
        const bool blank = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
        // An empty text counts as blank too, because all_of is true for no characters. Other texts
        // keep their surrounding spaces.
        return blank ? std::nullopt : std::optional<QString>(text);
    }
    case JSONValue::Type::Array:
    case JSONValue::Type::Object:
    case JSONValue::Type::Null:
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<BookingSnapshotView> BookingSnapshotView::of(const std::optional<JSONValue> &snapshot)
{
    if (!snapshot || !snapshot->asObject())
        return std::nullopt;
    return BookingSnapshotView(*snapshot->asObject());
}

std::optional<QString> BookingSnapshotView::text(const QString &key) const
{
    return snapshotViewText(m_raw, key);
}

QString BookingSnapshotView::rabiesDisplay() const
{
    const std::optional<QString> answer = text(u"rabiesVaccinated"_s);
    if (!answer)
        return u"Nicht angegeben"_s;
    // The boolean true, the integer 1 and the text "1" all arrive here as "1". A double 1.0
    // arrives as "1.0" and is shown in quotation marks instead.
    if (*answer == u"1")
        return u"Ja"_s;
    if (*answer == u"0")
        return u"Nein"_s;
    return u"„"_s + *answer + u"“"_s;
}

QList<BookingSnapshotView::Addon> BookingSnapshotView::addons() const
{
    const auto member = m_raw.find(u"addons"_s);
    // A missing key and a value that is not an array both give an empty list.
    if (member == m_raw.end() || !member->second.asArray())
        return {};
    QList<Addon> addons;
    for (const JSONValue &element : *member->second.asArray()) {
        const JSONValue::Object *object = element.asObject();
        if (!object)
            continue;
        // An object with none of the three keys still adds an entry, with all its fields empty.
        addons.append({.name = snapshotViewText(*object, u"name"_s),
                       .code = snapshotViewText(*object, u"code"_s),
                       .durationMin = snapshotViewText(*object, u"durationMin"_s)});
    }
    return addons;
}
