#pragma once

#include "persistence/store/StoreContext.h"

/**
 * The commits begun in its scope are StoreContext::Durability::Deferred; the context gets back
 * what it had before when the scope ends, also by an exception, so that the next save syncs
 * again. Whoever opens one owes a syncCommits() once its run of commits is over.
 */
class DeferredDurability
{
public:
    explicit DeferredDurability(StoreContext &context)
        : m_context(context), m_before(context.durability())
    {
        m_context.setDurability(StoreContext::Durability::Deferred);
    }
    ~DeferredDurability() { m_context.setDurability(m_before); }
    DeferredDurability(const DeferredDurability &) = delete;
    DeferredDurability &operator=(const DeferredDurability &) = delete;

private:
    StoreContext &m_context;
    StoreContext::Durability m_before;
};
