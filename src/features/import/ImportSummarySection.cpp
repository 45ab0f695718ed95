/*
 * Shows the preview of a plan and keeps its widgets alive while the plan changes under the user's
 * answers. unitsOf() groups the content rows into units, one per plain row or per run of
 * neighbouring warnings or notes, and each unit has one widget. setPlan() compares the new units
 * with those on show: the same pattern gets new texts in place, a different one goes through
 * rebuild(). m_units and m_shown run in parallel by index, and they must change together.
 */
#include "features/import/ImportSummarySection.h"

#include "features/import/ImportLineList.h"
#include "features/import/ImportSummaryContent.h"
#include "features/importdata/ImportDataRows.h"

#include <QtWidgets/QFormLayout>

#include <algorithm>

using RowLook = ImportDataContent::Row::Style;

bool ImportSummarySection::Unit::isRun() const
{
    return row.style == RowLook::Warning || row.style == RowLook::Note;
}

// For a run the style is enough, because an ImportLineList takes however many lines it is given.
// Two warnings becoming five is still the same shape.
bool ImportSummarySection::Unit::sameShape(const Unit &other) const
{
    return isRun() ? row.style == other.row.style : ImportDataRows::sameShape(row, other.row);
}

ImportSummarySection::ImportSummarySection(QWidget *parent)
    : FormSection(ImportSummaryContent::header(), parent)
{
    setObjectName(QStringLiteral("importSummary"));
}

// Plain, Warning, Warning, Note, Plain becomes four units, the second with two lines.
QList<ImportSummarySection::Unit> ImportSummarySection::unitsOf(const ImportDataContent::Section &content)
{
    QList<Unit> units;
    for (const ImportDataContent::Row &row : content.rows) {
        Unit unit{row, {}};
        if (!unit.isRun()) {
            units.append(unit);
            continue;
        }
        if (units.isEmpty() || units.last().row.style != row.style) {
            // A run keeps its texts in `lines`; left in `values` too, the first one would be held
            // twice.
            unit.row.values.clear();
            units.append(unit);
        }
        units.last().lines.append(row.values.join(u'\n'));
    }
    return units;
}

void ImportSummarySection::setPlan(const ImportPlan &plan)
{
    const ImportDataContent::Section content = ImportSummaryContent::section(plan);
    const QList<Unit> units = unitsOf(content);
    // Nothing shown yet forces the first build. The sizes are compared first because std::equal
    // reads as many elements from m_units as `units` has.
    const bool sameShape = !m_shown.isEmpty() && units.size() == m_units.size()
        && std::equal(units.cbegin(), units.cend(), m_units.cbegin(),
                      [](const Unit &a, const Unit &b) { return a.sameShape(b); });
    if (!sameShape) {
        rebuild(units, content.footer);
        return;
    }
    // A decision mostly moves counts: new texts in the widgets there are.
    for (qsizetype index = 0; index < units.size(); ++index) {
        // Widgets of unchanged units are not touched.
        if (!(units[index] == m_units[index]))
            show(m_shown[index], units[index]);
    }
    m_units = units;
}

void ImportSummarySection::rebuild(const QList<Unit> &units, const QString &footer)
{
    QFormLayout *rows = formLayout();
    while (rows->rowCount() > 0)
        rows->removeRow(0);
    // The old widgets go before the new ones are added, and m_shown is emptied with them so that
    // it keeps no pointers to them.
    clearBelow();
    m_shown.clear();
    for (const Unit &unit : units) {
        if (!unit.isRun()) {
            // Null after a run. The next form is opened only when a plain row needs it, so two
            // runs in a row leave no empty form between them.
            if (!rows)
                rows = addRowsBelow();
            m_shown.append(ImportDataRows::add(*rows, unit.row, this));
            continue;
        }
        auto *list = new ImportLineList(unit.row.style == RowLook::Warning ? ImportLineList::Look::Warning
                                                                           : ImportLineList::Look::Note,
                                        this);
        list->setLines(unit.lines);
        // Not in a form, which would keep its height from before an answer: see addBelow.
        addBelow(list);
        rows = nullptr;
        m_shown.append(list);
    }
    addFooterBelow(footer);
    m_units = units;
}

// The widget's type tells the two kinds apart. That holds because setPlan() comes here only after
// the shapes matched, so a run meets a list and a plain row meets what ImportDataRows::add()
// returned.
void ImportSummarySection::show(QWidget *shown, const Unit &unit)
{
    if (auto *list = qobject_cast<ImportLineList *>(shown))
        list->setLines(unit.lines);
    else
        ImportDataRows::setValues(shown, unit.row);
}

#include "moc_ImportSummarySection.cpp"
