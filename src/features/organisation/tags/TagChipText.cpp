/*
 * Builds the German texts for chips, flag banners and the overflow button from a tag or a count.
 * The functions are stateless; helpText() and bannerLabel() both get the origin of an inherited
 * tag from inheritedNote() and leave that part out when it returns nothing.
 */
#include "features/organisation/tags/TagChipText.h"

#include "domain/tags/AppliedTag.h"

#include <algorithm>

using namespace Qt::StringLiterals;

std::optional<QString> TagChipText::inheritedNote(const std::optional<TagScope> &inheritedFrom)
{
    if (!inheritedFrom)
        return std::nullopt;
    switch (inheritedFrom->value()) {
    case TagScopeValue::Client:
        return u"Hinweis vom Kunden"_s;
    case TagScopeValue::Pet:
        return u"Hinweis zum Tier"_s;
    // A visit as origin adds no note, just like a tag that isn't inherited.
    case TagScopeValue::Visit:
        break;
    }
    return std::nullopt;
}

// The parts follow in a fixed order, for example "<tag> – Hinweis vom Kunden: <note>". A missing
// origin or note drops out together with its separator.
QString TagChipText::helpText(const AppliedTag &tag)
{
    QString text = tag.definition.accessibilityText();
    if (const auto note = inheritedNote(tag.inheritedFrom))
        text += u" – "_s + *note;
    if (tag.assignment.note)
        text += u": "_s + *tag.assignment.note;
    return text;
}

QString TagChipText::bannerLabel(const AppliedTag &tag)
{
    QString text = u"Wichtiger Hinweis: "_s + tag.definition.displayName();
    if (const auto note = inheritedNote(tag.inheritedFrom))
        text += u", "_s + *note;
    return text;
}

// 5 chips with a limit of 3 hide 2, and 2 chips hide 0. A negative limit counts as 0, so the
// result doesn't exceed total.
qsizetype TagChipText::hiddenCount(qsizetype total, int visible)
{
    return std::max<qsizetype>(0, total - std::max(0, visible));
}

QString TagChipText::overflowTitle(qsizetype hidden)
{
    return u"+"_s + QString::number(hidden);
}

QString TagChipText::overflowAccessibleName(qsizetype hidden)
{
    return QString::number(hidden) + u" weitere Markierungen"_s;
}

QString TagChipText::overflowHelp()
{
    return u"Weitere Markierungen anzeigen"_s;
}
