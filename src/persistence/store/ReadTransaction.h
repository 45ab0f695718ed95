#pragma once

class StoreContext;

/**
 * One snapshot of the store for several reads on a connection of its own, ended when it goes
 * out of scope. Not for the store's writing context, whose commits manage their transactions.
 */
class ReadTransaction
{
public:
    /** Throws StoreError. */
    explicit ReadTransaction(StoreContext &context);
    ~ReadTransaction();
    ReadTransaction(const ReadTransaction &) = delete;
    ReadTransaction &operator=(const ReadTransaction &) = delete;

private:
    StoreContext &m_context;
};
