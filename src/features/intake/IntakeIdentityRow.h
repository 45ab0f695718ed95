#pragma once

#include "domain/intake/IntakeCandidateCard.h"
#include "domain/intake/IntakeCardOrigin.h"
#include "domain/visits/VisitStatus.h"
#include "features/shared/widgets/StatusTone.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QFont>
#include <QtWidgets/QWidget>

#include <optional>

class IntakeRowLayout;
class SymbolLabel;

/**
 * One line of the intake card's identity section: the symbol of the kind, a title with an
 * optional detail line, and the linked visit's status and the card's origin as badges beside
 * the text when they fit, else below it. A record that is not on this device is greyed.
 */
class IntakeIdentityRow : public QWidget
{
    Q_OBJECT

public:
    using Kind = IntakeCandidateCard::Kind;

    /** One piece of the title, each in its own weight ("Bello" semibold, " · Pudel" medium). */
    struct TitlePart
    {
        QString text;
        QFont::Weight weight = QFont::DemiBold;

        friend bool operator==(const TitlePart &, const TitlePart &) = default;
    };

    struct Line
    {
        Kind kind = Kind::Client;
        QList<TitlePart> title;
        std::optional<QString> detail;
        std::optional<VisitStatus> status;
        std::optional<IntakeCardOrigin> origin;
        /** The record is on this device. */
        bool available = true;

        QString titleText() const;

        friend bool operator==(const Line &, const Line &) = default;
    };

    struct Badge
    {
        QString text;
        QString symbolName;
        StatusTone tone = StatusTone::Neutral;

        friend bool operator==(const Badge &, const Badge &) = default;
    };

    explicit IntakeIdentityRow(const Line &line, QWidget *parent = nullptr);

    const Line &line() const { return m_line; }
    /** Status first, then origin. */
    static QList<Badge> badges(const Line &line);
    static Badge statusBadge(const VisitStatus &status);
    static Badge originBadge(IntakeCardOrigin origin);

    /** "person", "pawprint", "calendar". */
    static QString symbolName(Kind kind);
    /** "Kunde", "Tier", "Besuch". */
    static QString kindName(Kind kind);
    /** The symbol in the 26-point column shared with the candidate rows. */
    static SymbolLabel *makeSymbol(Kind kind, const QColor &color, QWidget *parent);
    /** Column width plus the gap to the text: where the text starts. */
    static constexpr int textIndent = 38;

    /** Badges beside the text (true) or below it. */
    bool badgesBeside() const;

private:
    Line m_line;
    IntakeRowLayout *m_layout = nullptr;
};
