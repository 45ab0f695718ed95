/*
 * Builds the confirmation dialog for an organisation reset from a preview of counts and an
 * optional blocking reason, all in the constructor. A preview with something to remove gets the
 * count grid, the list of what stays and a warning; an empty one gets a single line instead. The
 * reset button is enabled only with a non-empty preview and no blocker, and its click runs the
 * passed callback before the dialog closes as accepted. rows() and texts() read the finished
 * labels back, so they report what the widgets hold rather than the preview.
 */
#include "features/organisation/OrganisationResetSheet.h"

#include "features/shared/brand/SystemColor.h"
#include "features/shared/brand/TextStyle.h"
#include "features/shared/widgets/DestructiveButton.h"
#include "features/shared/widgets/InlineNotice.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGridLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The counts on a faint rounded ground.
class ResetSheetGridBox : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The colour is taken from the palette at each paint, so the ground follows a palette
        // change; 0.08 leaves it at 8 % opacity.
        QColor ground = SystemColor::secondary(palette());
        ground.setAlphaF(0.08);
        painter.setBrush(ground);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
};

// Plain text keeps Qt from reading markup into the string. Wrapping is on by default, and callers
// switch it off for one-line texts.
QLabel *resetSheetLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

OrganisationResetSheet::OrganisationResetSheet(const OrganisationResetPreview &preview,
                                               const std::optional<QString> &blocker,
                                               Reset onReset, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(u"Organisation zurücksetzen"_s);
    setWindowModality(Qt::WindowModal);
    // This is the class constant 460, which hides QWidget::width() inside the class.
    setFixedWidth(width);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(14);

    QLabel *headline = resetSheetLabel(u"Organisation zurücksetzen"_s, this);
    headline->setFont(TextStyle::font(font(), TextStyle::Body, QFont::DemiBold));
    headline->setWordWrap(false);
    column->addWidget(headline);

    if (!preview.isEmpty()) {
        QLabel *intro = resetSheetLabel(u"Entfernt werden – auf allen Geräten nach dem Abgleich:"_s, this);
        intro->setWordWrap(false);
        column->addWidget(intro);
        auto *box = new ResetSheetGridBox(this);
        // The grid must exist before the first row() call, which uses m_grid unchecked. With an
        // empty preview it stays null.
        m_grid = new QGridLayout(box);
        m_grid->setContentsMargins(10, 10, 10, 10);
        m_grid->setHorizontalSpacing(18);
        m_grid->setVerticalSpacing(6);
        row(u"Gruppen"_s, preview.groups);
        row(u"Flags"_s, preview.flags);
        row(u"Alte Farbmarkierungen"_s, preview.legacyColors);
        row(u"Aktive Zuweisungen"_s, preview.activeAssignments);
        // Column 2 holds no widget; it takes the spare width, so the counts stay next to their
        // labels.
        m_grid->setColumnStretch(2, 1);
        column->addWidget(box);

        QLabel *untouched = resetSheetLabel(
            u"Nicht betroffen: Kunden, Kontakte, Tiere, Besuche, Notizen, Angaben zum Tier, "
            u"Termineingang und Importdaten. Die eingebauten Farben bleiben verfügbar – nur ihre "
            u"Zuweisungen werden entfernt."_s,
            this);
        untouched->setFont(TextStyle::font(font(), TextStyle::Callout));
        untouched->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(untouched);

        auto *warning = new InlineNotice(InlineNotice::Kind::Danger, this);
        warning->setText(u"Kann nicht rückgängig gemacht werden."_s);
        column->addWidget(warning);
    } else {
        QLabel *nothing = resetSheetLabel(
            u"Es gibt keine Gruppen, Flags, alten Farbmarkierungen oder Zuweisungen – nichts "
            u"zurückzusetzen."_s,
            this);
        nothing->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(nothing);
    }

    // Independent of the preview: the reason also shows when there is nothing to reset.
    if (blocker) {
        auto *line = new InlineNotice(InlineNotice::Kind::Warning, this);
        line->setSymbolName(u"arrow.triangle.2.circlepath"_s);
        line->setText(*blocker);
        column->addWidget(line);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(u"Abbrechen"_s, this);
    m_reset = new QPushButton(u"Endgültig zurücksetzen"_s, this);
    // Return cancels; the reset needs its own click.
    m_cancel->setDefault(true);
    // An auto-default button becomes the default once it has focus, so without this line Return
    // could trigger the reset.
    m_reset->setAutoDefault(false);
    DestructiveButton::mark(m_reset);
    m_reset->setEnabled(!preview.isEmpty() && !blocker);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_reset);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The callback moves into the closure because the click comes after the constructor has
    // returned. It must hold a callable: calling an empty std::function throws.
    connect(m_reset, &QPushButton::clicked, this, [this, onReset = std::move(onReset)] {
        onReset();
        accept();
    });
}

void OrganisationResetSheet::row(const QString &label, qint64 count)
{
    const int line = m_gridRows++;
    QLabel *name = resetSheetLabel(label, this);
    name->setWordWrap(false);
    m_grid->addWidget(name, line, 0);
    QLabel *value = resetSheetLabel(QString::number(count), this);
    value->setWordWrap(false);
    value->setFont(TextStyle::font(font(), TextStyle::Body, QFont::DemiBold));
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(value, line, 1);
}

// Relies on row() having filled columns 0 and 1 of each counted line. With an empty preview
// m_gridRows is 0, so the null m_grid is not touched.
QList<std::pair<QString, QString>> OrganisationResetSheet::rows() const
{
    QList<std::pair<QString, QString>> rows;
    for (int line = 0; line < m_gridRows; ++line) {
        const auto *label = qobject_cast<QLabel *>(m_grid->itemAtPosition(line, 0)->widget());
        const auto *value = qobject_cast<QLabel *>(m_grid->itemAtPosition(line, 1)->widget());
        rows.append({label->text(), value->text()});
    }
    return rows;
}

QStringList OrganisationResetSheet::texts() const
{
    QStringList texts;
    // The search is recursive, so it also finds the grid's labels, which are children of the box
    // and not of the dialog.
    for (const QLabel *label : findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

#include "moc_OrganisationResetSheet.cpp"
