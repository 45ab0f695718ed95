#pragma once

#include "domain/importplan/ImportApplyResult.h"

#include <QtCore/QString>

#include <optional>

/** Where the import workflow stands; the import page shows it. */
class ImportPhase
{
public:
    enum class Kind { Idle, Reading, Ready, Applying, Applied, Failed };

    /** Idle. */
    ImportPhase() = default;

    static ImportPhase idle() { return ImportPhase(Kind::Idle); }
    static ImportPhase reading() { return ImportPhase(Kind::Reading); }
    static ImportPhase ready() { return ImportPhase(Kind::Ready); }
    static ImportPhase applying() { return ImportPhase(Kind::Applying); }
    /**
     * `backupID` names the backup made before. `warning` is set when the plan could not be made
     * again afterwards: the plan was written all the same.
     */
    static ImportPhase applied(const ImportApplyResult &result, const QString &backupID,
                               const std::optional<QString> &warning = std::nullopt);
    /** `message` is the German text shown. */
    static ImportPhase failed(const QString &message);

    Kind kind() const { return m_kind; }
    /** Reading or applying: the page offers nothing that would start another run. */
    bool isBusy() const { return m_kind == Kind::Reading || m_kind == Kind::Applying; }
    /** Of an applied phase; zero counts otherwise. */
    const ImportApplyResult &result() const { return m_result; }
    /** Of an applied phase; empty otherwise. */
    const QString &backupID() const { return m_backupID; }
    /** The failure's text; empty unless failed. */
    const QString &message() const { return m_message; }
    /** Of an applied phase whose plan could not be made again. */
    const std::optional<QString> &warning() const { return m_warning; }

    friend bool operator==(const ImportPhase &, const ImportPhase &) = default;

private:
    explicit ImportPhase(Kind kind) : m_kind(kind) {}

    Kind m_kind = Kind::Idle;
    ImportApplyResult m_result;
    QString m_backupID;
    QString m_message;
    std::optional<QString> m_warning;
};
