#pragma once

#include "engine/pairing/VelmoPairing.h"
#include "sync/enrollment/VelmoEnrollment.h"
#include "sync/enrollment/VelmoInvitation.h"

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class AppDependencies;
class AppSession;

/**
 * The pairing screen: the invitation code as typed, the invitation its check accepted, the
 * pairing it led to and the last failure. Pairing runs through the open store's dependency set
 * and answers later; then the session reopens the store, which gets its sync engine that way.
 */
class PairingScreenModel : public QObject
{
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    struct Row
    {
        QString label;
        QString value;

        friend bool operator==(const Row &, const Row &) = default;
    };

    /** `session` may be null: the pairing is then kept until the store is opened again. */
    PairingScreenModel(AppDependencies &dependencies, AppSession *session, QObject *parent = nullptr);
    ~PairingScreenModel() override;

    /** Empty: the current time. */
    void setClock(Clock clock);

    const QString &code() const { return m_code; }
    const std::optional<VelmoInvitation> &invitation() const { return m_invitation; }
    const std::optional<QString> &message() const { return m_message; }
    const std::optional<VelmoEnrollment> &paired() const { return m_paired; }
    bool isWorking() const { return m_isWorking; }
    /** Paired, and the reopened store runs its sync engine. */
    bool isConnected() const { return m_paired && m_connected; }
    /** Paired, but the store has to be opened again before it syncs. */
    bool awaitsReopen() const { return m_paired && !m_connected; }

    bool canCheck() const;
    bool canConnect() const;
    bool canReopen() const;

    /** "Salon" to "Gültig bis"; empty without an invitation. */
    QList<Row> invitationRows() const;
    /** "Verbunden mit …" once the engine runs; empty before pairing. */
    QString pairedTitle() const;
    QString pairedSymbol() const;
    /** The paired server's origin; empty before pairing. */
    QString pairedServer() const;

    /** The user's edit: a changed code clears invitation and message. */
    void setCode(const QString &text);
    void check();
    /** Pairs with the current code; the answer comes through the event loop. */
    void pair();
    /** "Erneut öffnen" after a pairing whose store has no engine yet. */
    void reopen();

    /** "https://host[:port]" of the enrollment's address. */
    static QString serverText(const VelmoEnrollment &enrollment);
    /** A pairing failure as the screen says it. */
    static QString failureText(const std::exception_ptr &error);

Q_SIGNALS:
    void changed();

private:
    void finishPairing(VelmoPairing::Result result);
    void reopenStore();
    QDateTime now() const;

    std::shared_ptr<AppDependencies> m_dependencies;
    QPointer<AppSession> m_session;
    Clock m_clock;
    QString m_code;
    std::optional<VelmoInvitation> m_invitation;
    std::optional<QString> m_message;
    std::optional<VelmoEnrollment> m_paired;
    bool m_connected = false;
    bool m_isWorking = false;
};
