/*
 * Holds one product form's draft and the copy it started from. The constructor loads an edited
 * product or records why it could not; a new product starts with the default draft. Edits then
 * change the draft and announce it with draftChanged. Saving creates a product or passes draft and
 * original to the store's update, turning whatever is thrown into a message for the user. The
 * duplicate hint compares folded names against a list cached per store revision.
 */
#include "features/shop/products/ShopProductFormModel.h"

#include "domain/values/SearchNormalizer.h"
#include "features/shop/ShopStore.h"
#include "persistence/errors/CRMError.h"
#include "persistence/errors/UserFacingMessage.h"

using namespace Qt::StringLiterals;

ShopProductFormModel::ShopProductFormModel(ShopStore &store, ShopGate gate,
                                           std::optional<QUuid> editedProduct, QObject *parent)
    : EditFormModel(parent), m_store(store), m_gate(std::move(gate)), m_product(editedProduct)
{
    if (!m_product)
        return;
    try {
        // A product that is not found and a read that throws both end in m_loadError, which makes
        // canSave false.
        if (const auto record = m_store.product(*m_product))
            m_draft = ShopProductDraft(*record);
        else
            m_loadError = UserFacingMessage::text(CRMError::notFound(SyncEntityType::ShopProduct));
    } catch (...) {
        m_loadError = UserFacingMessage::text(std::current_exception());
    }
    // Also runs after a failed load, when both drafts are still the default one, so the form
    // reports no changes.
    m_original = m_draft;
}

QString ShopProductFormModel::title() const
{
    return isNew() ? u"Neues Produkt"_s : u"Produkt bearbeiten"_s;
}

QString ShopProductFormModel::duplicateKey(QStringView name)
{
    // Decomposed, so that "ä" compares as "a" and a full-width letter as its plain one.
    const QString decomposed = name.toString().normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        // Dropping the combining marks that decomposition split off leaves the base letters: "É"
        // becomes "E" plus an accent, then "E", and after case folding "e".
        if (c.category() != QChar::Mark_NonSpacing)
            folded += c;
    }
    return SearchNormalizer::normalForm(folded.toCaseFolded());
}

std::optional<QString> ShopProductFormModel::duplicateHint() const
{
    const QString key = duplicateKey(m_draft.name);
    if (key.isEmpty())
        return std::nullopt;
    // An empty m_namesRevision differs from any revision, so the first call and the call after a
    // failed read both load the names.
    if (m_namesRevision != m_store.revision()) {
        m_names.clear();
        try {
            // Inactive products are included, since a twin may be among them; the hint then adds
            // "(inaktiv)".
            for (const ShopProductStock &item : m_store.products(true))
                m_names.append({duplicateKey(item.product.name), item.product.id,
                                item.product.name, item.product.isActive});
            m_namesRevision = m_store.revision();
        } catch (...) {
            // A failed lookup gives no hint; the next change tries again.
            m_namesRevision.reset();
            return std::nullopt;
        }
    }
    for (const NamedProduct &named : std::as_const(m_names)) {
        // The edited product must not warn about itself. For a new product m_product is empty and
        // equals no id, so nothing is skipped.
        if (named.key != key || named.id == m_product)
            continue;
        return u"Auf diesem Gerät gibt es bereits ein Produkt „"_s + named.name + u"“"_s
            + (named.isActive ? QString() : u" (inaktiv)"_s)
            + u". Bitte prüfen, ob es dasselbe ist – zwei gleichnamige Produkte werden nicht "
              u"zusammengeführt."_s;
    }
    return std::nullopt;
}

void ShopProductFormModel::edit(const std::function<void(ShopProductDraft &)> &change)
{
    if (applyDraftEdit(m_draft, change))
        Q_EMIT draftChanged();
}

bool ShopProductFormModel::save()
{
    clearSaveError();
    try {
        // The original goes along as the baseline of the edit; a new product has none.
        if (m_product)
            m_store.updateProduct(*m_product, m_draft, m_original, m_gate);
        else
            m_store.createProduct(m_draft, m_gate);
        return true;
    } catch (...) {
        failSave(UserFacingMessage::text(std::current_exception()));
        return false;
    }
}

#include "moc_ShopProductFormModel.cpp"
