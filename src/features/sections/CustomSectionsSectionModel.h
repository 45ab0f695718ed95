#pragma once

#include "domain/sections/CustomSectionRecord.h"
#include "features/sections/CustomSectionFormModel.h"

#include <QtCore/QList>
#include <QtCore/QObject>

#include <optional>

class CRMRepository;

/**
 * "Eigene Abschnitte" of one client, pet or visit card: the card's sections as the repository
 * orders them, or why they could not be read. It reads once per revision while shown and
 * catches up when shown again; rows name sections by id, so an edit that outlives a reload
 * opens what is stored then.
 */
class CustomSectionsSectionModel : public QObject
{
    Q_OBJECT

public:
    /** One section as the card shows it. */
    struct Row
    {
        QUuid id;
        QString title;
        /** The text as shown; empty for a section without text. */
        QString text;
        /** "Kein Text" shows instead of an empty text. */
        bool isEmpty = false;
        /** "Bemerkungen bearbeiten" */
        QString editName;

        friend bool operator==(const Row &, const Row &) = default;
    };

    CustomSectionsSectionModel(CRMRepository &repository, const SectionOwner &owner,
                               QObject *parent = nullptr);
    ~CustomSectionsSectionModel() override;

    /** "Eigene Abschnitte" */
    static QString header();
    /** "Kein Text" */
    static QString emptyText();
    /** The title whose minute counts are shown as durations. */
    static QString bookingTitle();
    /** The text a section shows: booking durations rewritten, everything else as stored. */
    static QString shownText(const CustomSectionRecord &section);

    CRMRepository &repository() const { return m_repository; }
    const SectionOwner &owner() const { return m_owner; }
    /** The card shows another client, pet or visit; read at once. */
    void setOwner(const SectionOwner &owner);

    /** A hidden section skips revisions and reads again when shown. */
    void setShown(bool shown);
    void reload();

    const QList<CustomSectionRecord> &sections() const { return m_sections; }
    const std::optional<QString> &loadError() const { return m_loadError; }
    QList<Row> rows() const;
    /** The hint under the section; only while the card has no section. */
    std::optional<QString> footer() const;

    CustomSectionFormModel::Mode createMode() const;

Q_SIGNALS:
    void changed();

private:
    CRMRepository &m_repository;
    SectionOwner m_owner;
    QList<CustomSectionRecord> m_sections;
    std::optional<QString> m_loadError;
    std::optional<qint64> m_loadedRevision;
    bool m_shown = true;
};
