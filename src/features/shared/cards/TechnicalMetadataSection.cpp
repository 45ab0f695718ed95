/*
 * Turns a record's sync data into rows of label and value, once, at construction. The static
 * timeRows() and technicalRows() decide which rows there are and how they read, without any
 * widget; the constructor then makes labels of them. The times go straight into the section, the
 * technical rows into the form inside the disclosure, which also holds the expanded state.
 */
#include "features/shared/cards/TechnicalMetadataSection.h"

#include "domain/calendar/TimestampFormatting.h"
#include "features/shared/widgets/DisclosureGroup.h"

#include <QtGui/QFontDatabase>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QToolButton>

using namespace Qt::StringLiterals;

TechnicalMetadataSection::TechnicalMetadataSection(const QUuid &entityID, const SyncMetadata &sync,
                                                   bool isDemoRecord, QWidget *parent)
    : FormSection({}, parent), m_technical(new DisclosureGroup(u"Technische Angaben"_s, this))
{
    // Plain text keeps a value that looks like markup from being rendered as such; wrapping keeps
    // a long one from widening the form.
    auto plainLabel = [](const QString &text, QWidget *owner) {
        auto *label = new QLabel(text, owner);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        return label;
    };
    for (const Row &row : timeRows(sync))
        addRow(row.label, plainLabel(row.value, this));

    addRow(m_technical);

    QFormLayout *details = m_technical->formLayout();
    const QList<Row> technical = technicalRows(entityID, sync, isDemoRecord);
    for (qsizetype i = 0; i < technical.size(); ++i) {
        QLabel *value = plainLabel(technical[i].value, m_technical->details());
        // Row 0 is the id only because technicalRows() lists it first; a row put ahead of it would
        // get the fixed-width font and the selectable text instead.
        if (i == 0) {
            // The id, for copying into a support request.
            QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
            // In proportion to the section's font: 13 points give 10.
            mono.setPointSizeF(font().pointSizeF() * 10.0 / 13.0);
            value->setFont(mono);
            value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        }
        details->addRow(plainLabel(technical[i].label, m_technical->details()), value);
    }
}

QList<TechnicalMetadataSection::Row> TechnicalMetadataSection::timeRows(const SyncMetadata &sync)
{
    QList<Row> rows{{u"Angelegt am"_s, TimestampFormatting::display(sync.createdAt)}};
    // Any difference counts, not just a later time; with equal times the second row would only
    // repeat the first.
    if (sync.updatedAt != sync.createdAt)
        rows.append({u"Zuletzt geändert"_s, TimestampFormatting::display(sync.updatedAt)});
    return rows;
}

QList<TechnicalMetadataSection::Row>
TechnicalMetadataSection::technicalRows(const QUuid &entityID, const SyncMetadata &sync,
                                        bool isDemoRecord)
{
    // The id reads as hyphenated capitals without braces. The revision is tested for being there,
    // not for its value, so a revision of 0 shows as "0" and only a missing one as unknown.
    QList<Row> rows{
        {u"ID"_s, entityID.toString(QUuid::WithoutBraces).toUpper()},
        {u"Lokale Version"_s, QString::number(sync.localVersion)},
        {u"Server-Revision"_s,
         sync.serverRevision ? QString::number(*sync.serverRevision)
                             : u"unbekannt – noch nie mit einem Server abgeglichen"_s},
    };
    // Added last and only for demo records, so other records have three rows and the id keeps its
    // place at the front.
    if (isDemoRecord)
        rows.append({u"Herkunft"_s, u"Demo-Daten (fiktiv)"_s});
    return rows;
}

bool TechnicalMetadataSection::isExpanded() const
{
    return m_technical->isExpanded();
}

void TechnicalMetadataSection::setExpanded(bool expanded)
{
    m_technical->setExpanded(expanded);
}

QToolButton *TechnicalMetadataSection::disclosure() const
{
    return m_technical->disclosure();
}

#include "moc_TechnicalMetadataSection.cpp"
