#pragma once

#include "domain/shop/ShopProductRecord.h"
#include "domain/shop/ShopSaleDetail.h"
#include "domain/shop/ShopStatistics.h"

#include "base/time/CalendarDate.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QUuid>

#include <optional>
#include <vector>

/** A value read from a few entities, kept while their change stamps stay. */
template <typename T>
class StampedValue
{
public:
    /** The kept value when `stamps` are those it was read at, else what `read()` gives. */
    template <typename Read>
    const T &get(const std::vector<qint64> &stamps, Read &&read)
    {
        if (!m_value || m_stamps != stamps) {
            m_value.reset();
            m_value.emplace(read());
            m_stamps = stamps;
        }
        return *m_value;
    }

private:
    std::vector<qint64> m_stamps;
    std::optional<T> m_value;
};

/** The shop reads that walk whole entities, kept between saves that leave the shop alone. */
struct KeptShop
{
    /** Stock by product, from the movements. */
    StampedValue<QHash<QUuid, std::optional<qint64>>> stock;
    /** Every product, in the store's order. */
    StampedValue<QList<ShopProductRecord>> products;
    /** Every sale with its lines and movements, newest first. */
    StampedValue<QList<ShopSaleDetail>> sales;
    struct Figures
    {
        CalendarDate today;
        ShopStatistics statistics;
    };
    /** The figures of one day; another day computes afresh. */
    StampedValue<Figures> figures;
};
