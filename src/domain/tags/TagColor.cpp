/*
 * Gives tag colours their German labels and lists the selectable ones. An unrecognised colour is
 * labelled with its stored text, so it stays visible to the user.
 */
#include "domain/tags/TagColor.h"

using namespace Qt::StringLiterals;

QString TagColor::germanLabel() const
{
    // Must come first: known() is dereferenced below and holds a value only for recognised
    // colours.
    if (!isRecognized())
        return u"Unbekannte Farbe ("_s + unrecognizedText() + u')';
    switch (*known()) {
    case TagColorValue::Red:
        return u"Rot"_s;
    case TagColorValue::Orange:
        return u"Orange"_s;
    case TagColorValue::Yellow:
        return u"Gelb"_s;
    case TagColorValue::Green:
        return u"Grün"_s;
    case TagColorValue::Teal:
        return u"Türkis"_s;
    case TagColorValue::Blue:
        return u"Blau"_s;
    case TagColorValue::Purple:
        return u"Violett"_s;
    case TagColorValue::Gray:
        return u"Grau"_s;
    }
    return {};
}

QList<TagColor> TagColor::palette()
{
    QList<TagColor> colors;
    // Follows the order of the text table, so a colour added there is offered too.
    for (const auto &[value, raw] : EnumTexts<TagColorValue>::table)
        colors.append(value);
    return colors;
}
