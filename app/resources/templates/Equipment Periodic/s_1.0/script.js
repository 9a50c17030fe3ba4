// The Equipment Periodic page sends nothing to the analyzer: it has no steps.
