// The Equipment Repair page sends nothing to the analyzer: it has no steps.
