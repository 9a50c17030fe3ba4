// The Equipment System page sends nothing to the analyzer: it has no steps.
