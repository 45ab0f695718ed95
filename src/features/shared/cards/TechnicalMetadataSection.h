#pragma once

#include "features/shared/forms/FormSection.h"

#include "domain/sync/SyncMetadata.h"

#include <QtCore/QList>
#include <QtCore/QUuid>

class DisclosureGroup;
class QToolButton;

/** When a record was made and changed, with its technical data folded away under a disclosure. */
class TechnicalMetadataSection : public FormSection
{
    Q_OBJECT

public:
    TechnicalMetadataSection(const QUuid &entityID, const SyncMetadata &sync, bool isDemoRecord,
                             QWidget *parent = nullptr);

    struct Row
    {
        QString label;
        QString value;

        friend bool operator==(const Row &, const Row &) = default;
    };

    /** "Angelegt am" and, when the record changed since, "Zuletzt geändert". */
    static QList<Row> timeRows(const SyncMetadata &sync);
    /** The rows under "Technische Angaben". */
    static QList<Row> technicalRows(const QUuid &entityID, const SyncMetadata &sync,
                                    bool isDemoRecord);

    bool isExpanded() const;
    void setExpanded(bool expanded);
    QToolButton *disclosure() const;

private:
    DisclosureGroup *m_technical;
};
