#pragma once

struct ImportPlan;
struct ParsedExport;

/** Names the broken expectation and aborts, so that libFuzzer keeps the input. */
void require(bool holds, const char *what);

/** What the reader made of an export holds together. */
void checkExport(const ParsedExport &parsed);

/** A plan made against an empty store refers only to what it plans, and drops no record. */
void checkPlan(const ImportPlan &plan, const ParsedExport &parsed);
