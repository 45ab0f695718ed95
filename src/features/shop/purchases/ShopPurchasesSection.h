#pragma once

#include "features/shared/forms/FormSection.h"

#include <QtCore/QUuid>

struct ShopCardPurchases;

/**
 * "Shop-Käufe" on the client card (the newest five, the sum line, "Alle (…)") or "Shop-Käufe zu
 * diesem Besuch" on the visit card (all of them). A failed read shows its note in the section.
 */
class ShopPurchasesSection : public FormSection
{
    Q_OBJECT

public:
    /** The client card (five rows), the visit card, or every purchase of a client in its sheet. */
    enum class Card { Client, Visit, AllOfClient };

    ShopPurchasesSection(const ShopCardPurchases &purchases, Card card, QWidget *parent = nullptr);

Q_SIGNALS:
    void openSale(const QUuid &saleID);
    void showAll();
};
