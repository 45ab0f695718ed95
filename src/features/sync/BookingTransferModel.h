#pragma once

#include "features/shared/widgets/StatusTone.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QString>

#include <optional>

struct BookingHealth;
class SyncEngine;

/**
 * What the page "Terminübernahme" shows of the server's booking takeover, as the engine's last
 * session reported it. Follows the engine; reads nothing else and starts nothing.
 */
class BookingTransferModel : public QObject
{
    Q_OBJECT

public:
    struct Row
    {
        QString label;
        QString value;
        /** Set for the "Zustand" line of a health report, drawn with its symbol. */
        std::optional<StatusTone> tone;
        QString symbol;

        friend bool operator==(const Row &, const Row &) = default;
    };

    struct Content
    {
        /** Shown alone, dimmed, while no session told anything. */
        QString unknownText;
        QList<Row> rows;
        /** A small dimmed note after the rows. */
        QString note;
        /** Whether the group of errors follows the rows. */
        bool showsProblems = false;
        QList<Row> problems;
        /** A small dimmed note closing the group; empty when level is "ok". */
        QString retryNote;

        friend bool operator==(const Content &, const Content &) = default;
    };

    explicit BookingTransferModel(SyncEngine &engine, QObject *parent = nullptr);

    const Content &content() const { return m_content; }

    /**
     * The first case that holds: no session yet, the server's identity failed since the last
     * session (`sessionLost`), no takeover offered, none set up, the report.
     */
    static Content content(std::optional<int> protocolVersion, const QSet<QString> &features,
                           const std::optional<BookingHealth> &health, bool sessionLost = false);
    static QString footer();
    static QString lostText();

Q_SIGNALS:
    void changed();

private:
    void update();

    SyncEngine &m_engine;
    Content m_content;
};
