#pragma once

#include "persistence/store/IntegrityError.h"
#include "persistence/store/StoredObject.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QStringList>

/**
 * A save that changes what a saved shop row must keep: the substance of a sale, a line or a
 * stock movement, or a product's id. It does not name the attribute.
 */
class ShopIntegrityError : public IntegrityError
{
public:
    enum class Case {
        SaleImmutable = 1,
        LineImmutable = 2,
        MovementIdentityChanged = 3,
        ProductIdentityChanged = 4,
    };

    static constexpr QLatin1StringView domainSuffix{".ShopIntegrity"};

    explicit ShopIntegrityError(Case errorCase)
        : IntegrityError(domainSuffix, static_cast<int>(errorCase)), m_case(errorCase)
    {
    }

    Case errorCase() const { return m_case; }

    friend bool operator==(const ShopIntegrityError &a, const ShopIntegrityError &b)
    {
        return a.m_case == b.m_case;
    }
    friend size_t qHash(const ShopIntegrityError &error, size_t seed = 0)
    {
        return qHash(static_cast<int>(error.m_case), seed);
    }

    /** The update check of a saved row: throws the case when one of `fixedKeys` changed. */
    static void requireUnchanged(const StoredObject &object, const QStringList &fixedKeys,
                                 Case errorCase)
    {
        for (const QString &property : object.changedPropertyNames()) {
            if (fixedKeys.contains(property))
                throw ShopIntegrityError(errorCase);
        }
    }

private:
    Case m_case;
};
