/*
 * Labels tag kinds in German and lists which kinds can be created and which are managed. Both
 * lists hold known kinds only.
 */
#include "domain/tags/TagKind.h"

using namespace Qt::StringLiterals;

QString TagKind::germanLabel() const
{
    // Guards the dereference of known() below and shows the stored text instead.
    if (!isRecognized())
        return u"Unbekannte Art ("_s + unrecognizedText() + u')';
    switch (*known()) {
    case TagKindValue::Group:
        return u"Gruppe"_s;
    case TagKindValue::Flag:
        return u"Flag"_s;
    case TagKindValue::Marker:
        return u"Farbmarkierung"_s;
    }
    return {};
}

QList<TagKind> TagKind::creatableCases()
{
    return {TagKindValue::Group, TagKindValue::Flag, TagKindValue::Marker};
}

QList<TagKind> TagKind::managedCases()
{
    return {TagKindValue::Group, TagKindValue::Flag};
}
