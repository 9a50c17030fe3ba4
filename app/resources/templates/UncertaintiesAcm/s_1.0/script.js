// The page sends nothing to the analyzer.
