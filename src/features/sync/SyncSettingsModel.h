#pragma once

#include "features/shared/widgets/StatusTone.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>

#include <optional>

class AppSession;
class SyncEngine;
struct SyncCounts;
struct SyncEndpoint;
struct SyncIdentity;

/**
 * The page "Synchronisation": the engine's status and counters, the server and the local sync
 * identity, the two sync buttons and the device token. It starts no pass by itself; every pass
 * it starts is seen only through the engine's phase, counters and identity.
 */
class SyncSettingsModel : public QObject
{
    Q_OBJECT

public:
    struct Row
    {
        QString label;
        QString value;

        friend bool operator==(const Row &, const Row &) = default;
    };

    /** stored: the token row; replacing: field with "Abbrechen"; entry: field only. */
    enum class TokenState { Stored, Replacing, Entry };

    /** `session` may be null; it only names the profile of a test store. */
    SyncSettingsModel(SyncEngine &engine, AppSession *session, QObject *parent = nullptr);
    ~SyncSettingsModel() override;

    SyncEngine &engine() const { return m_engine; }

    // Section "Status"
    bool isTestServer() const;
    static QString testLabel();
    QString statusText() const;
    QString statusSymbol() const;
    StatusTone statusTone() const;
    /** Empty unless the server's trash took back restores of this device since the start. */
    QString restoreNotice() const;
    static QString restoreNotice(int restoresUndone);
    QList<Row> countRows() const;
    static QList<Row> countRows(const SyncCounts &counts);
    /** "Konflikte anzeigen", only with a conflict. */
    bool showsConflictsButton() const;
    /** "Fehlerhafte Änderungen anzeigen", only with a failed change. */
    bool showsFailedChangesButton() const;
    /** "Verbindung prüfen" and "Jetzt synchronisieren". */
    bool canRun() const;

    // Section of the server and the device
    QString serverHeader() const;
    /** Profile, server and identity rows, in the order shown. */
    QList<Row> serverRows() const;
    static QList<Row> endpointRows(const SyncEndpoint &endpoint);
    static QList<Row> identityRows(const std::optional<SyncIdentity> &identity);

    // Section "Gerätezugang"
    TokenState tokenState() const;
    const QString &tokenText() const { return m_tokenText; }
    void setTokenText(const QString &text);
    bool replacesToken() const { return m_replacesToken; }
    QString saveButtonText() const;
    /** The raw text counts: a field of blanks may be saved and gets the format message. */
    bool canSaveToken() const;
    const std::optional<QString> &message() const { return m_message; }
    /** Empty when the last provisioning file was taken or there was none. */
    const QString &provisioningProblem() const { return m_provisioningProblem; }
    void setProvisioningProblem(const QString &text);
    QString footer() const;

    void startReplacing();
    void cancelReplacing();
    /** The engine answers later; the outcome arrives as message() and state. */
    void saveToken();
    void checkConnection();
    void syncNow();
    void showConflicts();
    void showFailedChanges();
    /** Each time the page is shown. */
    void shown();

Q_SIGNALS:
    void changed();
    void conflictsRequested();
    void failedChangesRequested();

private:
    void tokenSaved(std::exception_ptr error);

    SyncEngine &m_engine;
    AppSession *m_session;
    QString m_tokenText;
    std::optional<QString> m_message;
    QString m_provisioningProblem;
    bool m_replacesToken = false;
    bool m_saving = false;
};
