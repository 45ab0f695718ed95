#pragma once

/** The result of an update: `Unchanged` wrote nothing, so its commit saves nothing. */
enum class SaveOutcome { Saved, Unchanged };
