#pragma once

#include "features/importdata/ImportDataContent.h"
#include "features/shared/forms/FormSection.h"

struct ImportPlan;

/**
 * The section "Vorschau" of a plan: its counters, remark blocks, contradictions and warnings.
 * A run of remark lines or of warnings shows as one list, however long it is.
 */
class ImportSummarySection : public FormSection
{
    Q_OBJECT

public:
    explicit ImportSummarySection(QWidget *parent = nullptr);

    /** When the rows keep their kinds and labels, only their texts change. */
    void setPlan(const ImportPlan &plan);

private:
    /** One row of the section, or a run of warning or remark lines. */
    struct Unit
    {
        ImportDataContent::Row row;
        QStringList lines;

        bool isRun() const;
        bool sameShape(const Unit &other) const;
        friend bool operator==(const Unit &, const Unit &) = default;
    };

    static QList<Unit> unitsOf(const ImportDataContent::Section &content);
    void rebuild(const QList<Unit> &units, const QString &footer);
    void show(QWidget *shown, const Unit &unit);

    QList<Unit> m_units;
    QList<QWidget *> m_shown;
};
