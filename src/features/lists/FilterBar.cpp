/*
 * Shows the filter controls of one list and keeps them in step with a FilterBarModel. The
 * constructor builds the controls, dialogs and chips follow when needed, and clicks and menu
 * entries write to the model. The model's changed signal leads back to sync(), which rewrites
 * texts, chips and menus in place. Menu buttons and the reset button get their text through
 * setControlText(), which keeps the unbroken text in m_controlTexts; line breaking and the minimum
 * width start from that text, not from what a button happens to show.
 */
#include "features/lists/FilterBar.h"

#include "domain/calendar/PeriodSelection.h"
#include "features/lists/FilterBarModel.h"
#include "features/lists/FilterBarTexts.h"
#include "features/lists/FilterChip.h"
#include "features/lists/ReturnChip.h"
#include "features/lists/SaveViewDialog.h"
#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/forms/CustomPeriodEditor.h"
#include "features/shared/menus/LiveMenu.h"
#include "features/shared/menus/MenuButton.h"
#include "features/shared/time/SalonDayClock.h"
#include "features/shared/widgets/Accessibility.h"
#include "features/shared/widgets/FlowLayout.h"
#include "features/shared/widgets/SegmentButton.h"

#include <QtCore/QStringList>
#include <QtGui/QFontMetrics>
#include <QtGui/QPainter>
#include <QtWidgets/QFrame>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Scales the font in proportion, so a 13 pt font becomes 11 pt and a 26 pt font 22 pt. It reckons
// in points, so the font passed in has to have a point size.
QFont filterBarCaptionFont(QFont font, bool semibold)
{
    font.setPointSizeF(font.pointSizeF() * 11.0 / 13.0);
    if (semibold)
        font.setWeight(QFont::DemiBold);
    return font;
}

/** `text` broken at blanks into lines no wider than `width`; a word wider than that keeps a line of its own. */
QString filterBarWrapped(const QString &text, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    // Greedy filling: a word joins the last line if both fit, otherwise it opens a new one. Runs
    // of blanks shrink to one, and with a width of zero or less each word gets its own line.
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        // For the first word there is no line to extend, so it takes the append branch whatever
        // its width.
        const QString longer = lines.isEmpty() ? QString() : lines.last() + u' ' + word;
        if (!lines.isEmpty() && metrics.horizontalAdvance(longer) <= width)
            lines.last() = longer;
        else
            lines.append(word);
    }
    return lines.join(u'\n');
}

} // namespace

FilterBar::FilterBar(ListKind kind, ListStateStore *store, QWidget *parent, SalonDayClock *clock)
    : QWidget(parent)
    , m_clock(clock ? clock : new SalonDayClock({}, this))
    , m_controlRow(new FlowLayout(6, 6))
    , m_chipRow(new FlowLayout(6, 4))
    , m_result(new QLabel(this))
    , m_undated(new QToolButton(this))
    , m_return(new ReturnChip(SidebarSection::Overview, this))
{
    // Assigned in the body because m_model is declared before m_clock: in the initializer list it
    // would read the clock pointer before that is set.
    m_model = new FilterBarModel(kind, store, m_clock->today(), this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(6);
    layout->addLayout(m_controlRow);
    layout->addLayout(m_chipRow);

    // The species picker: one segment per choice, none lit for "other".
    auto *segments = new QFrame(this);
    segments->setFrameShape(QFrame::StyledPanel);
    auto *segmentLayout = new QHBoxLayout(segments);
    segmentLayout->setContentsMargins(1, 1, 1, 1);
    segmentLayout->setSpacing(0);
    segments->setToolTip(FilterBarModel::speciesHelp());
    segments->setAccessibleName(u"Tierart"_s);
    for (const FilterBarModel::SpeciesSegment &segment : m_model->speciesSegments()) {
        auto *button = new SegmentButton(segments);
        button->setText(segment.title);
        // Flat, so that only the chosen segment shows a panel.
        button->setAutoRaise(true);
        button->setToolTip(FilterBarModel::speciesHelp());
        // Clicking the segment already chosen leaves the filter as it was, and without a store the
        // model then sends no changed signal. The direct syncSpecies() sets the checks from the
        // model in that case too.
        connect(button, &QToolButton::clicked, this, [this, species = segment.species] {
            m_model->setSpecies(species);
            syncSpecies();
        });
        segmentLayout->addWidget(button);
        m_species.append(button);
    }
    segments->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_controlRow->addWidget(segments);

    // The menu gets a function rather than a finished list, so its entries can be built again from
    // the filter as it is at that moment.
    m_period = addMenuButton(u"calendar"_s, new LiveMenu([this] { return m_model->periodMenu(); }, this));
    m_period->setToolTip(m_model->periodHelp());
    // m_tags takes the order of creatableCases(); sync() and tagButton() find a button by its
    // position in that list.
    for (const TagKind &tagKind : TagKind::creatableCases()) {
        MenuButton *button = addMenuButton(FilterBarTexts::tagMenuSymbol(tagKind),
                                            new LiveMenu([this, tagKind] { return m_model->tagMenu(tagKind); }, this));
        button->setToolTip(m_model->tagMenuHelp(tagKind));
        m_tags.append(button);
    }
    m_more = addMenuButton(u"slider.horizontal.3"_s, new LiveMenu([this] { return m_model->moreMenu(); }, this));
    setControlText(m_more, u"Weitere Filter"_s);
    // Without a symbol this button shows text alone; the text holds the current order and is first
    // set by sync().
    m_order = addMenuButton({}, new LiveMenu([this] { return m_model->orderMenu(); }, this));
    m_views = addMenuButton(u"bookmark"_s, new LiveMenu([this] { return m_model->viewsMenu(); }, this));
    setControlText(m_views, u"Ansichten"_s);

    m_reset = new QToolButton(this);
    m_reset->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_reset->setIcon(SymbolIcon::icon(u"line.3.horizontal.decrease.circle"));
    setControlText(m_reset, u"Filter zurücksetzen"_s);
    connect(m_reset, &QToolButton::clicked, m_model, &FilterBarModel::reset);
    m_controlRow->addWidget(m_reset);

    m_result->setTextFormat(Qt::PlainText);
    m_result->setFont(filterBarCaptionFont(m_result->font(), true));
    m_result->setForegroundRole(QPalette::PlaceholderText);
    // As high as a chip, so the count sits on the chips' middle line.
    m_result->setMinimumHeight(FilterChip(u"0"_s).sizeHint().height());
    // Has to stay the first item of the chip row, since syncChips() places the chips from index 1
    // on.
    m_chipRow->addWidget(m_result);

    m_undated->setAutoRaise(true);
    m_undated->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_undated->setIcon(SymbolIcon::icon(u"calendar.badge.exclamationmark"));
    m_undated->setFont(filterBarCaptionFont(m_undated->font(), false));
    m_undated->setToolTip(FilterBarModel::undatedHelp());
    connect(m_undated, &QToolButton::clicked, m_model, &FilterBarModel::showUndated);
    // This button and the return chip are added behind the label; chips are inserted between the
    // label and them, so both stay at the end.
    m_chipRow->addWidget(m_undated);
    m_chipRow->addWidget(m_return);

    connect(m_model, &FilterBarModel::changed, this, &FilterBar::sync);
    // Queued, so the editor opens from the event loop after the menu entry's trigger has returned,
    // not in the middle of it.
    connect(m_model, &FilterBarModel::customPeriodRequested, this, &FilterBar::openPeriodEditor,
            Qt::QueuedConnection);
    connect(m_model, &FilterBarModel::saveViewRequested, this, &FilterBar::openSaveViewDialog,
            Qt::QueuedConnection);
    // A new day can change period texts and chip titles though the filter stays the same.
    connect(m_clock, &SalonDayClock::dayChanged, this, [this] { m_model->setToday(m_clock->today()); });
    // Comes last because it indexes m_species and m_tags and writes to all the controls made
    // above.
    sync();
}

// Null until openPeriodEditor() has run once; after that the same editor is used again.
CustomPeriodEditor *FilterBar::periodEditor() const
{
    return m_periodEditor;
}

// Null before the first save request and again once the dialog is closed and deleted, as the
// QPointer clears itself.
SaveViewDialog *FilterBar::saveViewDialog() const
{
    return m_saveDialog;
}

FilterBar::~FilterBar() = default;

// Appends the button to the control row, so the order of calls is the order on screen. The menu is
// also kept in m_menus, through which sync() refreshes it. Text and tooltip are left to the
// caller.
MenuButton *FilterBar::addMenuButton(const QString &symbolName, LiveMenu *menu)
{
    auto *button = new MenuButton(menu, this);
    button->setToolButtonStyle(symbolName.isEmpty() ? Qt::ToolButtonTextOnly : Qt::ToolButtonTextBesideIcon);
    if (!symbolName.isEmpty())
        button->setIcon(SymbolIcon::icon(symbolName));
    m_menus.append(menu);
    m_controlRow->addWidget(button);
    return button;
}

// Gives null for a kind that is not among the creatable ones, as indexOf() then returns -1.
MenuButton *FilterBar::tagButton(const TagKind &kind) const
{
    const qsizetype index = TagKind::creatableCases().indexOf(kind);
    return index < 0 ? nullptr : m_tags.value(index);
}

QList<FilterChip *> FilterBar::chips() const
{
    return m_chipOrder;
}

// Brings the whole bar to the model's state. It runs at the end of construction and on each
// changed signal, whatever the cause, so its steps have to be harmless when nothing in their part
// has changed.
void FilterBar::sync()
{
    syncSpecies();
    setControlText(m_period, m_model->periodLabel());
    const QList<TagKind> tagKinds = TagKind::creatableCases();
    for (qsizetype i = 0; i < tagKinds.size(); ++i)
        setControlText(m_tags[i], m_model->tagMenuLabel(tagKinds[i]));
    setControlText(m_order, m_model->orderTitle() + u": "_s + m_model->orderValue());
    m_reset->setEnabled(m_model->canReset());

    // Compared first, so that a change which leaves the count text alone, such as another sort
    // order, is not announced again.
    if (const QString result = m_model->resultText(); result != m_result->text()) {
        m_result->setText(result);
        // The count after a search or a filter is the answer the user waits for.
        Accessibility::announce(*m_result);
    }
    syncChips();
    m_undated->setText(m_model->undatedText());
    m_undated->setVisible(m_model->showsUndatedButton());
    // The section is set before the chip becomes visible, so the Overview section it was
    // constructed with does not appear in its place.
    if (const auto section = m_model->returnSection())
        m_return->setSection(*section);
    m_return->setVisible(m_model->returnSection().has_value());

    // Check marks and offered entries depend on the filter, definitions and saved views, so the
    // menus are refreshed with the rest.
    for (LiveMenu *menu : std::as_const(m_menus))
        menu->refresh();
}

// Pairs buttons and segments by position, which holds because both come from speciesSegments()
// with its fixed order.
void FilterBar::syncSpecies()
{
    const QList<FilterBarModel::SpeciesSegment> segments = m_model->speciesSegments();
    for (qsizetype i = 0; i < segments.size(); ++i)
        m_species[i]->setChecked(segments[i].checked);
}

// Matches chips by id instead of rebuilding them. With A and B shown and B and C wanted, B is kept
// and retitled, C is created, and A is left over in byID and removed; B and C end at row indexes 1
// and 2.
void FilterBar::syncChips()
{
    const QList<FilterBarChip> wanted = m_model->chips();
    QHash<QString, FilterChip *> byID;
    for (FilterChip *chip : std::as_const(m_chipOrder))
        byID.insert(m_chipIDs.value(chip), chip);

    QList<FilterChip *> order;
    for (const FilterBarChip &entry : wanted) {
        // take() also removes the entry, so what remains in byID after the loop is exactly the
        // chips no longer wanted.
        FilterChip *chip = byID.take(entry.id);
        if (!chip) {
            chip = new FilterChip(entry.title, this);
            m_chipIDs.insert(chip, entry.id);
            connect(chip, &FilterChip::removeRequested, m_model,
                    [this, id = entry.id] { m_model->removeChip(id); });
        }
        // A kept chip may need a new title under the same id: "period" stays the id when the
        // period goes from one preset to another.
        chip->setTitle(entry.title);
        order.append(chip);
    }
    // Gone chips may be inside their own click; they leave later.
    for (FilterChip *gone : std::as_const(byID)) {
        // Layout and id table forget the chip at once, while the object lives until the event loop
        // deletes it. The next sync therefore cannot pick up a chip that is about to go.
        m_chipRow->removeWidget(gone);
        m_chipIDs.remove(gone);
        gone->hide();
        gone->deleteLater();
    }
    // Works from front to back, so the places before index i + 1 are already final when a chip is
    // inserted or moved there.
    for (qsizetype i = 0; i < order.size(); ++i) {
        FilterChip *chip = order[i];
        // The result text comes first.
        if (m_chipRow->indexOf(chip) < 0)
            m_chipRow->insertWidget(int(i) + 1, chip);
        else
            m_chipRow->moveWidget(chip, int(i) + 1);
        chip->show();
    }
    m_chipOrder = order;
}

// The editor is created and connected once; connecting on every opening would apply a period
// several times. Period and day are handed over each time, since both may have changed since the
// last use.
void FilterBar::openPeriodEditor()
{
    if (!m_periodEditor) {
        m_periodEditor = new CustomPeriodEditor(this);
        connect(m_periodEditor, &CustomPeriodEditor::applied, m_model, &FilterBarModel::setPeriod);
    }
    m_periodEditor->setPeriod(m_model->filter().period, m_clock->today());
    m_periodEditor->popup(m_period);
}

void FilterBar::openSaveViewDialog()
{
    // Asked again here because the request arrives through the event loop, and the method is
    // public as well.
    if (!m_model->canSaveViews())
        return;
    // A dialog still open from an earlier request is closed first, so one at most is in use.
    // Closing also deletes it, and the QPointer then reads null.
    if (m_saveDialog)
        m_saveDialog->close();
    m_saveDialog = new SaveViewDialog(this);
    m_saveDialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_saveDialog, &SaveViewDialog::saveRequested, m_model, &FilterBarModel::saveView);
    m_saveDialog->open();
}

void FilterBar::setControlText(QToolButton *button, const QString &text)
{
    // Compared with the kept text, not with the button's, which may contain line breaks. Unchanged
    // text thus keeps its breaking and costs no new measuring.
    if (m_controlTexts.value(button) == text)
        return;
    m_controlTexts.insert(button, text);
    // The unbroken text goes in first, because fitControl() does nothing while the bar is hidden.
    button->setText(text);
    // Read out on one line, however it is broken on screen.
    button->setAccessibleName(text);
    fitControl(button);
}

void FilterBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitControls();
}

// Texts set while the bar was hidden have not been fitted yet; this makes up for it.
void FilterBar::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    fitControls();
}

void FilterBar::fitControls()
{
    for (auto control = m_controlTexts.cbegin(); control != m_controlTexts.cend(); ++control)
        fitControl(control.key());
}

// Breaks the text if it does not fit the row, and puts it back on one line once there is room. In
// a bar 300 wide the row is 300 - 12 - 12 = 276; a text of 250 with 40 around it needs 290, so it
// is wrapped to 236.
void FilterBar::fitControl(QToolButton *button)
{
    // Until the bar is laid out its width says nothing.
    if (!isVisible())
        return;
    const QString text = m_controlTexts.value(button);
    const QMargins margins = layout()->contentsMargins();
    const int row = width() - margins.left() - margins.right();
    const QFontMetrics metrics(button->font());
    const int around = widthAroundText(*button);
    const QString shown = metrics.horizontalAdvance(text) + around <= row
                              ? text
                              : filterBarWrapped(text, metrics, row - around);
    if (shown != button->text())
        button->setText(shown);
}

// Both measures use the text now shown, so the result holds for broken text too: a size hint of
// 140 with a widest line of 100 leaves 40. TextShowMnemonic matches the way QToolButton measures
// its own text.
int FilterBar::widthAroundText(const QToolButton &button)
{
    return button.sizeHint().width() - button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
}

int FilterBar::narrowestWidth(QToolButton *button) const
{
    // Asked on every layout of the bar, as when the count changes with each keystroke; the
    // texts are measured again only when they or the font change.
    const QString text = m_controlTexts.value(button);
    // A first request creates the entry here. Its size hint is the invalid default QSize, which no
    // real button's hint equals, so the width is then worked out.
    KeptWidth &kept = m_narrowestWidths[button];
    // The shown text and the size hint belong to the key because widthAroundText() is derived from
    // them; a new icon, for instance, shows in the hint alone.
    if (kept.font == button->font() && kept.text == text && kept.shown == button->text()
        && kept.sizeHint == button->sizeHint())
        return kept.width;
    // For "Weitere Filter" with words 50 and 35 wide and 40 around them, the result is 50 + 40 =
    // 90.
    int word = 0;
    for (const QString &part : text.split(u' '))
        word = std::max(word, button->fontMetrics().horizontalAdvance(part));
    kept = {button->font(), text, button->text(), button->sizeHint(), widthAroundText(*button) + word};
    return kept.width;
}

QSize FilterBar::minimumSizeHint() const
{
    int widest = 0;
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // isHidden() rather than !isVisible(): before the bar itself is shown no child is visible,
        // yet those not explicitly hidden must count. Dialogs are children of the bar too, but
        // windows take no room in it.
        if (control->isHidden() || control->isWindow())
            continue;
        auto *button = qobject_cast<QToolButton *>(control);
        // A control without a kept text is not broken into lines, so it needs its full size hint.
        if (!button || !m_controlTexts.contains(button)) {
            widest = std::max(widest, control->sizeHint().width());
            continue;
        }
        widest = std::max(widest, narrowestWidth(button));
    }
    const QMargins margins = layout()->contentsMargins();
    return {widest + margins.left() + margins.right(), QWidget::minimumSizeHint().height()};
}

// Fills the background, then draws a line one pixel high along the bottom edge; at height 60 that
// is y = 59.
void FilterBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette().mid());
}

#include "moc_FilterBar.cpp"
