#pragma once

#include "domain/shop/ShopGate.h"
#include "domain/shop/ShopProductDraft.h"
#include "features/shared/forms/EditFormModel.h"

#include <QtCore/QUuid>

#include <functional>
#include <optional>

class ShopStore;

/**
 * One opening of the product form, to create a product or edit one: the draft next to the
 * draft as loaded (the baseline of an edit), the duplicate-name hint and the save through the
 * shop's gated writes, which check and validate themselves. A product that cannot be read is a
 * load error and cannot be saved.
 */
class ShopProductFormModel : public EditFormModel
{
    Q_OBJECT

public:
    /** Null for a new product. */
    ShopProductFormModel(ShopStore &store, ShopGate gate, std::optional<QUuid> editedProduct,
                         QObject *parent = nullptr);

    QUuid id() const { return m_id; }
    bool isNew() const { return !m_product; }
    const std::optional<QUuid> &product() const { return m_product; }
    const ShopProductDraft &draft() const { return m_draft; }
    const ShopProductDraft &original() const { return m_original; }
    const std::optional<QString> &loadErrorMessage() const { return m_loadError; }
    /** "Neues Produkt" or "Produkt bearbeiten". */
    QString title() const;

    /**
     * A warning when another stored product has the typed name (ignoring case, blanks,
     * diacritics and width); it never blocks saving. The products are read once per store
     * revision, not per keystroke.
     */
    std::optional<QString> duplicateHint() const;
    /** The name as the duplicate hint compares it. */
    static QString duplicateKey(QStringView name);

    void edit(const std::function<void(ShopProductDraft &)> &change);

    bool hasChanges() const override { return m_draft != m_original; }
    bool canSave() const override { return !m_loadError; }
    bool save() override;

Q_SIGNALS:
    void draftChanged();

private:
    ShopStore &m_store;
    ShopGate m_gate;
    QUuid m_id = QUuid::createUuid();
    std::optional<QUuid> m_product;
    ShopProductDraft m_draft;
    ShopProductDraft m_original;
    std::optional<QString> m_loadError;

    struct NamedProduct
    {
        QString key;
        QUuid id;
        QString name;
        bool isActive;
    };
    mutable std::optional<qint64> m_namesRevision;
    mutable QList<NamedProduct> m_names;
};
