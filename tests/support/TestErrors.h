#pragma once

#include "base/app/AppIdentity.h"
#include "base/error/TandorError.h"

/**
 * Stands in for the sync ledger's error, which lives in a higher layer: the commit path knows
 * it by its domain, and it has no German description.
 */
class SyncLedgerStandIn : public TandorError
{
public:
    explicit SyncLedgerStandIn(int code) : m_code(code) {}
    QString domain() const override
    {
        return AppIdentity::applicationName + QStringLiteral(".SyncLedgerError");
    }
    int code() const override { return m_code; }

private:
    int m_code;
};
