/*
 * Lays out one identity line as a symbol, a text column and optional badges, and gives it a single
 * accessible name. The constructor builds everything from a Line; there is no setter, so a changed
 * line needs a new widget. badges turns status and origin into Badge values, which feed both the
 * visible badges and the spoken text. IntakeRowLayout places text and badge box, and badgesBeside
 * asks it for the outcome.
 */
#include "features/intake/IntakeIdentityRow.h"

#include "features/intake/IntakeRowLayout.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/cards/VisitStatusLabel.h"
#include "features/shared/widgets/StatusBadge.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Must not exceed textIndent: the constructor fills the difference, 38 − 26 = 12, with spacing so
// that the text starts at textIndent.
constexpr int intakeIdentitySymbolColumn = 26;

QLabel *intakeIdentityLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // A QLabel left on automatic detection would render a name or detail that looks like markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

struct IntakeIdentityKindLook
{
    QString symbolName;
    QString name;
};

// symbolName and kindName both read this switch, so a kind's symbol and word are changed in one
// place.
IntakeIdentityKindLook intakeIdentityKind(IntakeIdentityRow::Kind kind)
{
    switch (kind) {
    case IntakeIdentityRow::Kind::Client:
        break;
    case IntakeIdentityRow::Kind::Pet:
        return {u"pawprint"_s, u"Tier"_s};
    case IntakeIdentityRow::Kind::Visit:
        return {u"calendar"_s, u"Besuch"_s};
    }
    return {u"person"_s, u"Kunde"_s};
}

} // namespace

// Joins the parts with nothing between them, so a part brings its own separator: "Bello" and " ·
// Pudel" give "Bello · Pudel".
QString IntakeIdentityRow::Line::titleText() const
{
    QString text;
    for (const TitlePart &part : title)
        text += part.text;
    return text;
}

IntakeIdentityRow::IntakeIdentityRow(const Line &line, QWidget *parent) : QWidget(parent), m_line(line)
{
    const QColor secondary = SystemColor::secondary(palette());

    auto *text = new QWidget(this);
    auto *textColumn = new QVBoxLayout(text);
    textColumn->setContentsMargins({});
    textColumn->setSpacing(2);
    auto *titleLine = new QHBoxLayout;
    titleLine->setContentsMargins({});
    titleLine->setSpacing(0);
    for (qsizetype index = 0; index < line.title.size(); ++index) {
        const TitlePart &part = line.title.at(index);
        QLabel *label = intakeIdentityLabel(part.text, TextStyle::font(font(), TextStyle::Body, part.weight), text);
        if (!line.available)
            label->setForegroundRole(QPalette::PlaceholderText);
        // The last part takes the rest of the line.
        titleLine->addWidget(label, index + 1 == line.title.size() ? 1 : 0);
    }
    textColumn->addLayout(titleLine);
    if (line.detail && !line.detail->isEmpty()) {
        QLabel *detail = intakeIdentityLabel(*line.detail, TextStyle::font(font(), TextStyle::Callout), text);
        detail->setForegroundRole(QPalette::PlaceholderText);
        detail->setWordWrap(true);
        textColumn->addWidget(detail);
    }

    // Stays null when the line has neither status nor origin; the layout then gets no second
    // widget.
    QWidget *badgeBox = nullptr;
    const QList<Badge> shown = badges(line);
    if (!shown.isEmpty()) {
        badgeBox = new QWidget(this);
        auto *row = new QHBoxLayout(badgeBox);
        row->setContentsMargins({});
        row->setSpacing(6);
        for (const Badge &badge : shown)
            row->addWidget(new StatusBadge(badge.text, badge.symbolName, badge.tone, badgeBox));
    }

    auto *body = new QWidget(this);
    // The layout belongs to body, not to the row itself, which is why badgesBeside measures the
    // layout's parent widget.
    m_layout = new IntakeRowLayout(text, badgeBox, {8, 4, 0, false}, body);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 3, 0, 3);
    outer->setSpacing(0);
    outer->addWidget(makeSymbol(line.kind, line.available ? Brand::petrol() : secondary, this), 0, Qt::AlignVCenter);
    outer->addSpacing(textIndent - intakeIdentitySymbolColumn);
    outer->addWidget(body, 1);

    // Read as one element: kind, title, detail and badges.
    QStringList spoken{kindName(line.kind), line.titleText()};
    if (line.detail && !line.detail->isEmpty())
        spoken.append(*line.detail);
    for (const Badge &badge : shown)
        spoken.append(badge.text);
    // A pet may read "Tier, Bello · Pudel, vorhanden". An absent or empty detail is left out, so
    // no empty piece lands between the commas.
    setAccessibleName(spoken.join(u", "_s));
}

QList<IntakeIdentityRow::Badge> IntakeIdentityRow::badges(const Line &line)
{
    QList<Badge> result;
    if (line.status)
        result.append(statusBadge(*line.status));
    if (line.origin)
        result.append(originBadge(*line.origin));
    return result;
}

// Only NeedsReview and Completed change the tone; any other status stays Neutral.
IntakeIdentityRow::Badge IntakeIdentityRow::statusBadge(const VisitStatus &status)
{
    StatusTone tone = StatusTone::Neutral;
    if (status.known() == VisitStatusValue::NeedsReview)
        tone = StatusTone::Attention;
    else if (status.known() == VisitStatusValue::Completed)
        tone = StatusTone::Ok;
    return {status.germanLabel(), VisitStatusLabel::symbolName(status), tone};
}

// Any origin but Existing reads as newly created. The symbol name is left empty.
IntakeIdentityRow::Badge IntakeIdentityRow::originBadge(IntakeCardOrigin origin)
{
    return {origin == IntakeCardOrigin::Existing ? u"vorhanden"_s : u"neu angelegt"_s, QString(),
            StatusTone::Neutral};
}

QString IntakeIdentityRow::symbolName(Kind kind)
{
    return intakeIdentityKind(kind).symbolName;
}

QString IntakeIdentityRow::kindName(Kind kind)
{
    return intakeIdentityKind(kind).name;
}

SymbolLabel *IntakeIdentityRow::makeSymbol(Kind kind, const QColor &color, QWidget *parent)
{
    auto *symbol = new SymbolLabel(symbolName(kind), parent);
    // The third title size: 15 points beside 13-point body text.
    symbol->setPointSize(symbol->font().pointSizeF() * 15.0 / 13.0);
    symbol->setColor(color);
    symbol->setFixedWidth(intakeIdentitySymbolColumn);
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setAccessibleName(kindName(kind));
    return symbol;
}

// The answer follows body's present width, so ask once the row has been laid out; it can change
// with a resize.
bool IntakeIdentityRow::badgesBeside() const
{
    const QWidget *body = m_layout->parentWidget();
    return m_layout->fitsBeside(body->width());
}

#include "moc_IntakeIdentityRow.cpp"
