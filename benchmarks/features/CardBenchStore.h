#pragma once

class CRMRepository;

/**
 * The synthetic store opened once for the card benchmarks, which keep their cards on it until
 * the program ends: a second opening of the same file would be refused.
 */
CRMRepository &cardBenchRepository();
