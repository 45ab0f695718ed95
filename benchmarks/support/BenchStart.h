#pragma once

/**
 * The start of every benchmark program: the program's own setup first (ProgramSetup), then
 * Google Benchmark's flags; false when a flag is unknown. The report names the allocator.
 */
bool benchStart(int &argc, char **argv);
