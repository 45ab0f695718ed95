/*
 * Shows one row of symbol and text for each line that applies to the store environment. The lines
 * are chosen once, in the constructor, and do not change afterwards. Colours are handed over as
 * functions of a base palette instead of fixed values, and the same lines also make up the
 * accessible name.
 */
#include "features/shared/widgets/LocalModeBadge.h"

#include "features/shared/brand/PaletteTint.h"
#include "features/shared/brand/SymbolLabel.h"
#include "features/shared/brand/SystemColor.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QVBoxLayout>

using namespace Qt::StringLiterals;

LocalModeBadge::LocalModeBadge(StoreEnvironment environment, QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(4);
    const QList<Line> shown = lines(environment);
    for (const Line &line : shown) {
        auto *symbol = new SymbolLabel(line.symbolName, this);
        auto *text = new QLabel(line.text, this);
        text->setTextFormat(Qt::PlainText);
        QFont footnote = text->font();
        // Scales the label's font by 10/13, so 13 points become 10 and 9.75 become 7.5.
        footnote.setPointSizeF(footnote.pointSizeF() * 10.0 / 13.0);
        if (line.isWarning)
            footnote.setWeight(QFont::DemiBold);
        text->setFont(footnote);
        symbol->setFont(footnote);
        // `line` is captured by value because `shown` ends with the constructor, while the
        // function is handed on to PaletteTint. Text and symbol share it and so get the same
        // colour.
        const auto color = [line](const QPalette &base) { return lineColor(line, base); };
        PaletteTint::follow(symbol, [symbol, color](const QPalette &base) { symbol->setColor(color(base)); });
        PaletteTint::set(text, QPalette::WindowText, color);

        auto *row = new QHBoxLayout;
        row->addWidget(symbol);
        // The stretch gives the text all the width the symbol leaves.
        row->addWidget(text, 1);
        column->addLayout(row);
    }
    setToolTip(helpText());
    QStringList texts;
    for (const Line &line : shown)
        texts.append(line.text);
    // During an import review this reads "Importprüfung · echte Daten, Nur lokal gespeichert", so
    // the whole badge has a single name.
    setAccessibleName(texts.join(u", "_s));
    setAccessibleDescription(helpText());
}

QList<LocalModeBadge::Line> LocalModeBadge::lines(StoreEnvironment environment)
{
    QList<Line> result;
    // The warning is appended first to stand on top; any other environment gets just the one line
    // below.
    if (environment == StoreEnvironment::ImportReview)
        result.append({u"Importprüfung · echte Daten"_s, u"lock.shield"_s, true});
    result.append({u"Nur lokal gespeichert"_s, u"internaldrive"_s, false});
    return result;
}

QColor LocalModeBadge::lineColor(const Line &line, const QPalette &palette)
{
    return line.isWarning ? SystemColor::warningText(palette) : SystemColor::secondary(palette);
}

QString LocalModeBadge::helpText()
{
    return u"Server noch nicht eingerichtet. Daten werden nur lokal auf diesem Gerät gespeichert."_s;
}

#include "moc_LocalModeBadge.cpp"
