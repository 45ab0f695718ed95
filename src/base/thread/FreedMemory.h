#pragma once

/** Hands memory that large freed work left behind back to the system. */
class FreedMemory
{
public:
    FreedMemory() = delete;

    /**
     * Once, first thing in main, before any other thread runs: all threads share one heap, so
     * what one thread frees another can use again.
     */
    static void limitHeaps();

    /**
     * After an import's file, plan or commit of many records has been freed: the allocator
     * keeps such memory for later use unless told, so the process would stay at its peak.
     */
    static void release();
};
