// The Equipment Factory page sends nothing to the analyzer: it has no steps.
