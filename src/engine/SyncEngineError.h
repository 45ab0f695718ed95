#pragma once

#include <QtCore/QString>

/**
 * Why the engine itself stopped a pass. staleSession: the engine, the store or its local store
 * id changed while the pass waited, so it stops without writing anything more; the phase stays.
 * cursorNotAdvancing: the server's page moves the cursor backwards, or says there is more but
 * does not move it, so asking again would loop or fetch old changes again; the pass ends with
 * a data error.
 */
class SyncEngineError
{
public:
    enum class Kind { StaleSession, CursorNotAdvancing };

    static SyncEngineError staleSession() { return SyncEngineError(Kind::StaleSession); }
    static SyncEngineError cursorNotAdvancing() { return SyncEngineError(Kind::CursorNotAdvancing); }

    Kind kind() const { return m_kind; }
    /** The code the data-error phase shows; empty for staleSession. */
    QString reasonCode() const
    {
        return m_kind == Kind::CursorNotAdvancing ? QStringLiteral("cursor_not_advancing") : QString();
    }

    friend bool operator==(const SyncEngineError &, const SyncEngineError &) = default;

private:
    explicit SyncEngineError(Kind kind) : m_kind(kind) {}

    Kind m_kind;
};
