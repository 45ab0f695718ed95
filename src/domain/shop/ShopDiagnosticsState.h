#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <utility>

/** The counts of the shop data of one store. */
struct ShopDiagnosticsCounts
{
    qint64 activeProducts = 0;
    qint64 inactiveProducts = 0;
    qint64 completedSales = 0;
    qint64 voidedSales = 0;
    qint64 lines = 0;
    qint64 movements = 0;
    qint64 stockTotal = 0;
    qint64 revenueCents = 0;
    /** Sales not yet fully transferred. */
    qint64 incompleteSales = 0;

    friend bool operator==(const ShopDiagnosticsCounts &, const ShopDiagnosticsCounts &) = default;
};

/** The shop block of the diagnostics page and report. */
class ShopDiagnosticsState
{
public:
    enum class Kind { Enabled, NotAvailable, NotEnabled };

    static ShopDiagnosticsState enabled(const ShopDiagnosticsCounts &counts)
    {
        return ShopDiagnosticsState(Kind::Enabled, counts);
    }
    /** The import review store, where the shop does not exist. */
    static ShopDiagnosticsState notAvailable() { return ShopDiagnosticsState(Kind::NotAvailable, {}); }
    static ShopDiagnosticsState notEnabled() { return ShopDiagnosticsState(Kind::NotEnabled, {}); }

    Kind kind() const { return m_kind; }
    const ShopDiagnosticsCounts &counts() const { return m_counts; }

    /** Label and value pairs; none unless enabled. */
    QList<std::pair<QString, QString>> rows() const;
    QStringList textLines() const;

    friend bool operator==(const ShopDiagnosticsState &a, const ShopDiagnosticsState &b)
    {
        return a.m_kind == b.m_kind && (a.m_kind != Kind::Enabled || a.m_counts == b.m_counts);
    }

private:
    ShopDiagnosticsState(Kind kind, const ShopDiagnosticsCounts &counts)
        : m_kind(kind), m_counts(counts)
    {
    }

    Kind m_kind;
    ShopDiagnosticsCounts m_counts;
};
