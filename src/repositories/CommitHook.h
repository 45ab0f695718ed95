#pragma once

class StoreContext;

/**
 * Called by the commit path once per commit that has changes, after its body and right
 * before the save. An error it throws fails the commit exactly like an error of the body.
 */
class CommitHook
{
public:
    virtual ~CommitHook() = default;
    virtual void beforeSave(StoreContext &context) = 0;
};
