#include "domain/shop/ShopProductDraft.h"

#include "domain/shop/ShopProductRecord.h"
#include "domain/values/Money.h"

ShopProductDraft::ShopProductDraft(const ShopProductRecord &record)
    : name(record.name), brand(record.brand.value_or(QString())),
      salePrice(Money::editableText(record.salePriceCents)),
      purchasePrice(Money::editableText(record.purchasePriceCents)),
      minimumStock(record.minimumStock ? QString::number(*record.minimumStock) : QString()),
      isActive(record.isActive), note(record.note.value_or(QString()))
{
}
