#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>

#include <memory>

class PersistenceController;

/** How much a synthetic store holds; the defaults are a busy salon after some years. */
struct SyntheticStoreSize
{
    int clients = 5'000;
    int contactsPerClient = 2;
    int pets = 8'000;
    int visits = 100'000;
    /** Stored as pet observations: weights, behaviour and notes. */
    int petFacts = 20'000;
    /** Groups, flags and colour markers, a third of each kind roughly. */
    int tagDefinitions = 40;
    /** Active tag assignments, each on another card, spread evenly over the cards of a kind:
     *  15,000 in all. */
    int clientTags = 3'000;
    int petTags = 4'000;
    int visitTags = 8'000;
    /** The shop is empty unless asked for (withShop()), so other benchmarks stay as they were. */
    int shopProducts = 0;
    int shopSales = 0;
    /** Spread over the sales, each line of another product of its sale. */
    int shopSaleLines = 0;
    /** One sale movement per line; the rest are goods receipts. */
    int shopMovements = 0;
    /** Of the visits, the first ones dated in the years 21, 22, … as old records with a two-digit
     *  year were read, so that the whole time spans some 2,000 years. */
    int earlyVisits = 2;

    /** The default size with a busy shop: 1,000 products, 30,000 sales, 100,000 lines, 120,000 movements. */
    static SyntheticStoreSize withShop()
    {
        SyntheticStoreSize size;
        size.shopProducts = 1'000;
        size.shopSales = 30'000;
        size.shopSaleLines = 100'000;
        size.shopMovements = 120'000;
        return size;
    }
};

/**
 * Writes a synthetic file store of the application's model for benchmarks: clients with
 * contacts, pets spread over the clients, visits and pet facts spread over the pets, tag
 * definitions with assignments spread over clients, pets and visits, and the metadata row.
 * Ids and texts are the same on every run. The store is written in chunks, so memory stays
 * small whatever the size.
 */
class SyntheticStore
{
public:
    /** Creates the store at `path`, which must not exist yet. */
    static SyntheticStore generate(const QString &path, const SyntheticStoreSize &size = {});
    /**
     * The store of the default size in a temporary folder, generated on first use and kept
     * until the program ends, so that the benchmarks of one program share it.
     */
    static const SyntheticStore &shared();

    /** Opens the store as the application opens an existing store of the test environment. */
    std::unique_ptr<PersistenceController> open() const;

    QString path;
    QList<QUuid> clientIDs;
    QList<QUuid> petIDs;
    QList<QUuid> visitIDs;
    QList<QUuid> tagDefinitionIDs;
    QList<QUuid> shopProductIDs;
    QList<QUuid> shopSaleIDs;
};
