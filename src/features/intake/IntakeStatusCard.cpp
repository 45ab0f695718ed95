/*
 * Builds the card's widgets once from a next step and paints the tinted surface behind them. The
 * constructor stacks a header, the text lines and a row of buttons made from buttons(); a click
 * passes that button's action to the handler given at construction. The step is copied and has no
 * setter, so a changed step needs a new card. paintEvent() reads that copy together with the
 * current palette.
 */
#include "features/intake/IntakeStatusCard.h"

#include "domain/intake/IntakeDisplayText.h"
#include "features/intake/IntakeActionButton.h"
#include "features/shared/brand/Brand.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/FlowLayout.h"
#include "features/shared/widgets/StatusTone.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The header symbol gets this minus the header spacing of 8, so 22 + 8 puts the title on the same
// left edge as the lines below it.
constexpr int intakeStatusIndent = 30;
constexpr int intakeStatusBar = 5;
constexpr qreal intakeStatusRadius = 10;

// Plain text keeps markup characters in the shown texts literal, where QLabel would otherwise
// guess the format. With a null parent the caller has to hand the label to a widget that will own
// it.
QLabel *intakeStatusLabel(const QString &text, const QFont &font, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

/** A symbol and text side by side, as one line of the card. */
QWidget *intakeStatusSymbolLine(const QString &symbolName, const QColor &color, QWidget *text, QWidget *parent)
{
    auto *line = new QWidget(parent);
    auto *layout = new QHBoxLayout(line);
    layout->setContentsMargins({});
    layout->setSpacing(6);
    auto *symbol = new SymbolLabel(symbolName, line);
    symbol->setColor(color);
    layout->addWidget(symbol, 0, Qt::AlignTop);
    // The text may arrive without a parent; from here on the line owns it.
    text->setParent(line);
    layout->addWidget(text, 1);
    return line;
}

// prominent stays false here because it depends on the position in the list, which buttons()
// knows. Dismiss leaves the switch and takes the final return, as would a kind without a case of
// its own.
IntakeStatusCard::Button intakeStatusButton(const IntakeNextStep::Action &action)
{
    switch (action.kind) {
    case IntakeNextStep::Action::Kind::CompleteVisit:
        return {u"Besuch ergänzen"_s, u"square.and.pencil"_s, false, action};
    case IntakeNextStep::Action::Kind::OpenVisit:
        return {u"Besuch öffnen"_s, u"calendar"_s, false, action};
    case IntakeNextStep::Action::Kind::Retry:
        return {u"Erneut zuordnen"_s, u"arrow.clockwise"_s, false, action};
    case IntakeNextStep::Action::Kind::Dismiss:
        break;
    }
    return {u"Kein Salonbesuch"_s, u"xmark.circle"_s, false, action};
}

} // namespace

IntakeStatusCard::IntakeStatusCard(const IntakeNextStep &step, bool disabled, PerformAction perform,
                                   QWidget *parent)
    : QWidget(parent), m_step(step)
{
    const QFont body = font();
    auto *layout = new QVBoxLayout(this);
    // The left margin includes the bar's width, so 10 stay free between the bar and the content.
    layout->setContentsMargins(intakeStatusBar + 10, 10, 10, 10);
    layout->setSpacing(8);

    auto *header = new QHBoxLayout;
    header->setContentsMargins({});
    header->setSpacing(8);
    auto *symbol = new SymbolLabel(step.systemImage, this);
    // Scales with the widget's font: a 13 point body gives 15 points, for the symbol and the title
    // alike.
    symbol->setPointSize(body.pointSizeF() * 15.0 / 13.0);
    symbol->setColor(accentColor(step, palette()));
    symbol->setFixedWidth(intakeStatusIndent - 8);
    header->addWidget(symbol, 0, Qt::AlignVCenter);
    QFont titleFont = TextStyle::font(body, TextStyle::Body, QFont::DemiBold);
    titleFont.setPointSizeF(body.pointSizeF() * 15.0 / 13.0);
    header->addWidget(intakeStatusLabel(IntakeDisplayText::line(step.title), titleFont, this), 1);
    layout->addLayout(header);

    auto *lines = new QVBoxLayout;
    lines->setContentsMargins(intakeStatusIndent, 0, 0, 0);
    lines->setSpacing(5);
    const QFont medium = TextStyle::font(body, TextStyle::Body, QFont::Medium);
    const QFont callout = TextStyle::font(body, TextStyle::Callout);
    if (step.reason)
        lines->addWidget(intakeStatusLabel(IntakeDisplayText::block(*step.reason), medium, this));
    if (step.refusalReason) {
        const QColor red = statusToneColor(StatusTone::Problem, palette());
        auto *texts = new QWidget;
        auto *column = new QVBoxLayout(texts);
        column->setContentsMargins({});
        column->setSpacing(0);
        column->addWidget(intakeStatusLabel(u"Entscheidung nicht ausgeführt:"_s, medium, texts));
        column->addWidget(intakeStatusLabel(IntakeDisplayText::block(*step.refusalReason), medium, texts));
        // Set on the container, the colour reaches both labels through palette inheritance.
        QPalette colors = texts->palette();
        colors.setColor(QPalette::WindowText, red);
        texts->setPalette(colors);
        QWidget *refusal = intakeStatusSymbolLine(u"exclamationmark.triangle.fill"_s, red, texts, this);
        // Gives assistive tools the heading and the reason as one sentence, since on screen they
        // are separate labels.
        refusal->setAccessibleName(u"Entscheidung nicht ausgeführt: "_s + IntakeDisplayText::line(*step.refusalReason));
        lines->addWidget(refusal);
    }
    QLabel *detail = intakeStatusLabel(IntakeDisplayText::block(step.detail), callout, this);
    // Uses a palette role instead of a fixed colour, so the muted text follows a palette change.
    // Unlike its neighbours, this line is added even when its text is empty.
    detail->setForegroundRole(QPalette::PlaceholderText);
    lines->addWidget(detail);
    if (!step.missing.isEmpty()) {
        auto *missing = new QHBoxLayout;
        missing->setSpacing(0);
        QLabel *lead = intakeStatusLabel(u"Noch offen: "_s, TextStyle::font(body, TextStyle::Callout, QFont::DemiBold), this);
        // Without wrapping the lead keeps its full width, and the field list beside it takes the
        // rest and wraps there.
        lead->setWordWrap(false);
        missing->addWidget(lead, 0, Qt::AlignTop);
        missing->addWidget(intakeStatusLabel(step.missing.join(u", "_s), callout, this), 1);
        lines->addLayout(missing);
    }
    if (!step.alsoToCheck.isEmpty()) {
        QLabel *text = intakeStatusLabel(u"Außerdem prüfen: "_s + step.alsoToCheck.join(u", "_s), callout, nullptr);
        lines->addWidget(intakeStatusSymbolLine(u"arrow.down.circle"_s, statusToneColor(StatusTone::Attention, palette()),
                                                text, this));
    }
    layout->addLayout(lines);

    const QList<Button> looks = buttons(step);
    // Skipped without actions, since an empty row would still add the layout's spacing and its own
    // top margin.
    if (!looks.isEmpty()) {
        auto *row = new QWidget(this);
        auto *flow = new FlowLayout(8, 8, row);
        flow->setContentsMargins(intakeStatusIndent, 2, 0, 0);
        for (const Button &look : looks) {
            auto *button = new IntakeActionButton(look.title, look.symbolName, look.prominent, row);
            button->setEnabled(!disabled);
            // The handler holds the action by value, never the card.
            connect(button, &QPushButton::clicked, this, [perform, action = look.action] {
                // Calling an empty std::function throws, so a card built without a handler ignores
                // clicks instead.
                if (perform)
                    perform(action);
            });
            flow->addWidget(button);
            // Kept in the order of step.actions for actionButtons(); the list does not own the
            // buttons.
            m_buttons.append(button);
        }
        layout->addWidget(row);
    }
    setAccessibleName(step.title);
}

QList<IntakeStatusCard::Button> IntakeStatusCard::buttons(const IntakeNextStep &step)
{
    QList<Button> result;
    for (const IntakeNextStep::Action &action : step.actions)
        result.append(intakeStatusButton(action));
    // first() needs a non-empty list. CompleteVisit followed by Dismiss makes the first button
    // prominent; Dismiss alone leaves none prominent.
    if (!result.isEmpty())
        result.first().prominent = result.first().action.kind != IntakeNextStep::Action::Kind::Dismiss;
    return result;
}

QColor IntakeStatusCard::accentColor(const IntakeNextStep &step, const QPalette &palette)
{
    // Complete overrides the tone here and in surfaceColor(); change both together so that bar and
    // surface keep matching.
    if (step.kind == IntakeNextStep::Kind::Complete)
        return Brand::petrol();
    return statusToneColor(step.tone, palette);
}

QColor IntakeStatusCard::surfaceColor(const IntakeNextStep &step, const QPalette &palette)
{
    if (step.kind == IntakeNextStep::Kind::Complete) {
        QColor mint = Brand::mint();
        mint.setAlphaF(0.55f);
        return mint;
    }
    if (step.tone == StatusTone::Neutral)
        return Brand::cream();
    // At a tenth of full opacity the tone only tints whatever lies behind the card.
    QColor tinted = statusToneColor(step.tone, palette);
    tinted.setAlphaF(0.1f);
    return tinted;
}

void IntakeStatusCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath surface;
    surface.addRoundedRect(QRectF(rect()), intakeStatusRadius, intakeStatusRadius);
    painter.fillPath(surface, surfaceColor(m_step, palette()));
    // The bar follows the surface's rounded leading corners.
    painter.setClipPath(surface);
    // The leading edge is the right one in right-to-left layouts: a card 400 wide then has its bar
    // from 395 to 400.
    const QRectF bar = layoutDirection() == Qt::RightToLeft
        ? QRectF(width() - intakeStatusBar, 0, intakeStatusBar, height())
        : QRectF(0, 0, intakeStatusBar, height());
    painter.fillRect(bar, accentColor(m_step, palette()));
}

#include "moc_IntakeStatusCard.cpp"
