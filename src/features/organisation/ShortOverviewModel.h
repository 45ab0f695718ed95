#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

struct CardSummary;

/** The four figures of a card's short overview. */
class ShortOverviewModel
{
public:
    ShortOverviewModel() = delete;

    struct Figure
    {
        QString value;
        QString label;
        /** "2 ohne Angabe"; empty when nothing is missing. */
        QString missing;

        friend bool operator==(const Figure &, const Figure &) = default;
    };

    static QString heading();
    /** Completed visits, last visit, services and tips, in that order. */
    static QList<Figure> figures(const CardSummary &summary);
    /** What a screen reader reads for the whole box. */
    static QString accessibleText(const CardSummary &summary);
};
