// The main table page has no analyzer steps.
