#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

class CRMDataset;

/** One entry of the sale form's client picker. */
struct ShopClientChoice
{
    QUuid id;
    QString name;
    /** City and pet names, " · " between them. */
    QString detail;

    friend bool operator==(const ShopClientChoice &, const ShopClientChoice &) = default;
};

/** One entry of the sale form's visit picker. */
struct ShopVisitChoice
{
    QUuid id;
    QString label;

    friend bool operator==(const ShopVisitChoice &, const ShopVisitChoice &) = default;
};

/** The clients and visits the sale form offers, from the dataset snapshot. */
class ShopChoices
{
public:
    ShopChoices() = delete;

    /** Every client by name in file-manager order, namesakes by id text. */
    static QList<ShopClientChoice> clients(const CRMDataset &dataset);
    /** The client's visits newest first, undated ones last. */
    static QList<ShopVisitChoice> visits(const CRMDataset &dataset, const QUuid &clientID);
};
