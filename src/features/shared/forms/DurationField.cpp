/*
 * Edits a duration in two text fields and keeps a preview, a warning symbol and a clear button in
 * step with them. The line edits are the only store of the value: draft() reads them and
 * setDraft() writes them. Both typing and setting end in refresh(), which derives the whole
 * display anew from the two texts. draftChanged goes out for the user's typing and for the clear
 * button, not for setDraft(), so an owner can push a draft in without hearing it back.
 */
#include "features/shared/forms/DurationField.h"

#include "features/shared/brand/SymbolIcon.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"

#include "domain/values/TextInput.h"
#include "domain/visits/DurationInput.h"

#include <QtGui/QFontInfo>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QToolButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QLineEdit *numberField(const QString &accessibleName, const QString &objectName, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setAccessibleName(accessibleName);
    field->setPlaceholderText(u"–"_s);
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    // 52 points at the standard text size, growing with the user's text size.
    constexpr qreal standardPointSize = 13.0;
    // Worked out once, at construction: a 13 point font gives 52 and a 19.5 point font gives 78.
    // QFontInfo reports a point size even for a font set in pixels, where QFont itself would
    // answer -1.
    field->setFixedWidth(qRound(52.0 * QFontInfo(field->font()).pointSizeF() / standardPointSize));
    return field;
}

QLabel *unitLabel(const QString &unit, QWidget *parent)
{
    auto *label = new QLabel(unit, parent);
    label->setTextFormat(Qt::PlainText);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setAccessibleName(QString());
    return label;
}

} // namespace

// Tab moves through the controls in the order they are created: hours, minutes, then the clear
// button. That is the order of the member declarations.
DurationField::DurationField(const QString &title, const QString &identifier, QWidget *parent)
    : QWidget(parent),
      m_hours(numberField(title + u", Stunden"_s, identifier + u"Hours"_s, this)),
      m_minutes(numberField(title + u", Minuten"_s, identifier + u"Minutes"_s, this)),
      m_clear(new QToolButton(this)),
      m_warning(new SymbolLabel(u"exclamationmark.triangle.fill"_s, this)),
      m_preview(new QLabel(this))
{
    auto *titleLabel = new QLabel(title, this);
    titleLabel->setTextFormat(Qt::PlainText);
    titleLabel->setBuddy(m_hours);
    m_preview->setObjectName(identifier + u"Preview"_s);
    m_preview->setTextFormat(Qt::PlainText);
    m_warning->setColor(SystemColor::color(SystemColor::Orange));

    m_clear->setIcon(SymbolIcon::icon(u"xmark.circle.fill", SystemColor::secondary(palette())));
    m_clear->setAutoRaise(true);
    m_clear->setToolTip(u"Dauer leeren (unbekannt)"_s);
    m_clear->setAccessibleName(title + u" leeren"_s);
    // Invisible but still holding its place, so the fields do not shift.
    QSizePolicy keepPlace = m_clear->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    m_clear->setSizePolicy(keepPlace);

    auto *previewRow = new QHBoxLayout;
    previewRow->setSpacing(4);
    previewRow->addWidget(m_warning);
    previewRow->addWidget(m_preview, 1);
    auto *labelSide = new QVBoxLayout;
    labelSide->addWidget(titleLabel);
    labelSide->addLayout(previewRow);

    auto *hoursGroup = new QHBoxLayout;
    hoursGroup->setSpacing(4);
    hoursGroup->addWidget(m_hours);
    hoursGroup->addWidget(unitLabel(u"Std."_s, this));
    auto *minutesGroup = new QHBoxLayout;
    minutesGroup->setSpacing(4);
    minutesGroup->addWidget(m_minutes);
    minutesGroup->addWidget(unitLabel(u"Min."_s, this));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->addLayout(labelSide, 1);
    layout->setSpacing(10);
    layout->addLayout(hoursGroup);
    layout->addLayout(minutesGroup);
    layout->addWidget(m_clear, 0, Qt::AlignVCenter);

    // textEdited fires for the user's input but not for setText(), which keeps setDraft() silent.
    // The display is refreshed before the signal, so a listener that asks for previewText() finds
    // the new state.
    for (QLineEdit *field : {m_hours, m_minutes}) {
        connect(field, &QLineEdit::textEdited, this, [this] {
            refresh();
            Q_EMIT draftChanged(draft());
        });
    }
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // Emptying the fields by code raises no textEdited, so the signal has to be emitted by
        // hand here.
        setDraft({});
        Q_EMIT draftChanged(draft());
    });
    // Sets the state for two empty fields; without it the clear button and the warning symbol
    // would appear with the widget on its first show.
    refresh();
}

DurationField::Preview DurationField::previewFor(const DurationDraft &draft)
{
    bool invalid = false;
    // The parser is called only to learn whether it throws; its result is dropped. Other exception
    // types are not caught and reach the caller.
    try {
        DurationInput::parseMinutes(draft.hoursText, draft.minutesText);
    } catch (const DurationInput::ParseError &) {
        invalid = true;
    }
    // The text comes from the draft in both cases, so an unreadable input changes the flag and not
    // the source of the preview.
    return {draft.preview(), invalid};
}

bool DurationField::canClear(const DurationDraft &draft)
{
    // One filled field is enough, and parsing plays no part, so texts that raise the warning can
    // be cleared too.
    return TextInput::optional(draft.hoursText) || TextInput::optional(draft.minutesText);
}

DurationDraft DurationField::draft() const
{
    // The texts go out exactly as typed, neither trimmed nor checked.
    return {m_hours->text(), m_minutes->text()};
}

void DurationField::setDraft(const DurationDraft &draft)
{
    // setText() moves the cursor to the end and drops the undo history, so an equal text is left
    // alone. If an owner answers draftChanged by setting the same draft again, a user who typed 1
    // before 5 keeps the cursor between the digits.
    if (m_hours->text() != draft.hoursText)
        m_hours->setText(draft.hoursText);
    if (m_minutes->text() != draft.minutesText)
        m_minutes->setText(draft.minutesText);
    refresh();
}

QString DurationField::previewText() const
{
    return m_preview->text();
}

bool DurationField::showsWarning() const
{
    // isVisible() would also be false while the window is not shown yet; isHidden() reflects what
    // refresh() decided.
    return !m_warning->isHidden();
}

void DurationField::refresh()
{
    const DurationDraft current = draft();
    const Preview preview = previewFor(current);
    m_preview->setText(preview.text);
    m_warning->setVisible(preview.isWarning);
    // Starts from the widget's own palette each time, so the orange disappears once the texts can
    // be read again.
    QPalette previewPalette = palette();
    if (preview.isWarning)
        previewPalette.setColor(QPalette::WindowText, SystemColor::color(SystemColor::Orange));
    m_preview->setPalette(previewPalette);

    const bool clearable = canClear(current);
    m_clear->setEnabled(clearable);
    m_clear->setVisible(clearable);
}

#include "moc_DurationField.cpp"
