#pragma once

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <optional>

class AppSession;
class SyncEngine;

/**
 * What the sidebar's sync block shows: which server the store talks to, the open profile on
 * the test server, the engine's phase, the failed changes that wait for the user, and the
 * quick-sync button's label and state. Everything
 * is read from the engine and the session when asked, so it is never stale; changed() follows
 * the engine's and the selection's changes.
 */
class SyncTestBadgeModel : public QObject
{
    Q_OBJECT

public:
    /** The colour role a line is drawn in. */
    enum class Tone { Default, Purple, Secondary, Warning };

    struct Line
    {
        QString text;
        QString symbolName;
        Tone tone = Tone::Default;

        friend bool operator==(const Line &, const Line &) = default;
    };

    /** `engine` must outlive the model; `session` may be null. */
    SyncTestBadgeModel(SyncEngine &engine, AppSession *session, QObject *parent = nullptr);

    bool isTestServer() const;
    Line serverLine() const;
    /** The open profile; only on the test server and with a session. */
    std::optional<QString> profileText() const;
    Line phaseLine() const;
    /** While changes failed: how many, and where they are sent again or let go. */
    std::optional<Line> failedLine() const;
    /** All lines of the status block, top to bottom, as one sentence for screen readers. */
    QString statusAccessibleText() const;

    QString buttonLabel() const;
    bool isButtonEnabled() const;
    static QString buttonHelpText();
    /** A full pass the user sees; joins a running one. Its result shows in the phase line. */
    void synchronizeNow();

Q_SIGNALS:
    void changed();

private:
    SyncEngine &m_engine;
    QPointer<AppSession> m_session;
};
