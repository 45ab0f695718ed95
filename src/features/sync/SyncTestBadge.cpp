/*
 * Builds the sidebar's sync block, a quick-sync button above a status widget with server, profile,
 * phase and failure lines, and keeps it in step with its model. Each changed() of the model runs
 * refresh(), which asks for every line anew, sets texts, symbols and visibility, and ends in
 * paintLines() for the colours. A palette change runs paintLines() alone, since the texts do not
 * depend on it.
 */
#include "features/sync/SyncTestBadge.h"

#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/Accessibility.h"
#include "features/sync/LineLimitedLabel.h"
#include "features/sync/QuickSyncButton.h"

#include <QtCore/QEvent>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Footnote size: the size of the local-mode badge's lines.
constexpr TextStyle::Style syncTestBadgeFootnote = TextStyle::Caption2;
// The status wraps whole in the narrow sidebar: the longest phase sentence takes about seven
// lines there, and a cut sentence hides what to do.
constexpr int syncTestBadgeStatusLines = 10;

// The text gets the spare width through its stretch of 1. The symbol is aligned to the top, so it
// stays beside the first line when the text wraps over several.
QHBoxLayout *syncTestBadgeRow(SymbolLabel *symbol, QWidget *text)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(symbol, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    return row;
}

} // namespace

// Members are initialised in the order the class declares them. m_status has to stay declared
// ahead of the labels and symbols, which take it as their parent.
SyncTestBadge::SyncTestBadge(SyncEngine &engine, AppSession *session, QWidget *parent)
    : QWidget(parent),
      m_model(engine, session),
      m_button(new QuickSyncButton(engine, this)),
      m_status(new QWidget(this)),
      m_serverSymbol(new SymbolLabel(m_status)),
      m_serverText(new QLabel(m_status)),
      m_profileText(new QLabel(m_status)),
      m_phaseSymbol(new SymbolLabel(m_status)),
      m_phaseText(new LineLimitedLabel(syncTestBadgeStatusLines, m_status)),
      m_failedSymbol(new SymbolLabel(m_status)),
      m_failedText(new LineLimitedLabel(syncTestBadgeStatusLines, m_status))
{
    const QFont footnote = TextStyle::font(font(), syncTestBadgeFootnote);
    m_serverText->setFont(TextStyle::font(font(), syncTestBadgeFootnote, QFont::DemiBold));
    // Each symbol takes over the font of its text, here and in the rows below, so a text style is
    // chosen in one place per row.
    m_serverSymbol->setFont(m_serverText->font());
    m_profileText->setFont(footnote);
    m_phaseText->setFont(TextStyle::font(font(), TextStyle::Caption));
    m_phaseSymbol->setFont(m_phaseText->font());
    m_failedText->setFont(m_phaseText->font());
    m_failedSymbol->setFont(m_phaseText->font());
    // Plain text keeps QLabel from guessing the format: a text that looks like markup is shown as
    // typed instead of being rendered as rich text.
    for (QLabel *label : {m_serverText, m_profileText}) {
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
    }

    // Screen readers read the block as one element.
    m_status->setObjectName(u"syncStatus"_s);
    m_status->setFocusPolicy(Qt::NoFocus);
    auto *status = new QVBoxLayout(m_status);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(2);
    status->addLayout(syncTestBadgeRow(m_serverSymbol, m_serverText));
    status->addWidget(m_profileText);
    status->addLayout(syncTestBadgeRow(m_phaseSymbol, m_phaseText));
    status->addLayout(syncTestBadgeRow(m_failedSymbol, m_failedText));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 6, 12, 8);
    column->setSpacing(6);
    column->addWidget(m_button);
    column->addWidget(m_status);

    // The connection reports later changes only, so the first state is filled in by the direct
    // call.
    connect(&m_model, &SyncTestBadgeModel::changed, this, &SyncTestBadge::refresh);
    refresh();
}

QColor SyncTestBadge::lineColor(SyncTestBadgeModel::Tone tone, const QPalette &palette)
{
    // There is no default label, so a compiler can warn when a new tone is not handled here.
    // Tone::Default leaves the switch and gets the palette's normal text colour.
    switch (tone) {
    case SyncTestBadgeModel::Tone::Purple:
        // The system purple is too light for small text on a light sidebar.
        return SystemColor::isDark(palette) ? QColor(0xda, 0x8f, 0xff) : QColor(0x89, 0x44, 0xab);
    case SyncTestBadgeModel::Tone::Secondary:
        return SystemColor::secondary(palette);
    case SyncTestBadgeModel::Tone::Warning:
        return SystemColor::warningText(palette);
    case SyncTestBadgeModel::Tone::Default:
        break;
    }
    return palette.color(QPalette::WindowText);
}

void SyncTestBadge::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The labels carry an explicit WindowText colour that no longer follows this widget's palette,
    // so it has to be worked out again. paintLines() sets palettes on the children only, so it
    // does not trigger this branch again.
    if (event->type() == QEvent::PaletteChange)
        paintLines();
}

void SyncTestBadge::refresh()
{
    const SyncTestBadgeModel::Line server = m_model.serverLine();
    m_serverSymbol->setSymbol(server.symbolName);
    m_serverText->setText(server.text);
    const std::optional<QString> profile = m_model.profileText();
    // Without a profile the text is emptied as well as hidden, so no old name stays in the label,
    // and the layout gives a hidden label no room.
    m_profileText->setText(profile.value_or(QString()));
    m_profileText->setVisible(profile.has_value());
    const SyncTestBadgeModel::Line phase = m_model.phaseLine();
    m_phaseSymbol->setSymbol(phase.symbolName);
    m_phaseText->setFullText(phase.text);
    // The whole sentence, also when the line is cut.
    Accessibility::setToolTip(*m_phaseText, phase.text);
    const std::optional<SyncTestBadgeModel::Line> failed = m_model.failedLine();
    // Without failures, text, symbol and tooltip are all cleared before the row is hidden, so
    // nothing of the last failure is left behind.
    m_failedSymbol->setSymbol(failed ? failed->symbolName : QString());
    m_failedText->setFullText(failed ? failed->text : QString());
    Accessibility::setToolTip(*m_failedText, failed ? failed->text : QString());
    m_failedSymbol->setVisible(failed.has_value());
    m_failedText->setVisible(failed.has_value());
    m_status->setAccessibleName(m_model.statusAccessibleText());
    paintLines();
}

void SyncTestBadge::paintLines()
{
    // Changes one role in a copy of the label's own palette, so its other colours stay as they
    // are. The symbol may be null, as for the profile line, which has none.
    const auto paint = [this](QLabel *text, SymbolLabel *symbol, SyncTestBadgeModel::Tone tone) {
        const QColor color = lineColor(tone, palette());
        QPalette textPalette = text->palette();
        textPalette.setColor(QPalette::WindowText, color);
        text->setPalette(textPalette);
        if (symbol)
            symbol->setColor(color);
    };
    paint(m_serverText, m_serverSymbol, m_model.serverLine().tone);
    paint(m_profileText, nullptr, SyncTestBadgeModel::Tone::Default);
    paint(m_phaseText, m_phaseSymbol, m_model.phaseLine().tone);
    // Painted also while the row is hidden, so the colour is already right when it appears. The
    // fixed tone is the one failedLine() gives its line.
    paint(m_failedText, m_failedSymbol, SyncTestBadgeModel::Tone::Warning);
}

#include "moc_SyncTestBadge.cpp"
