// The System Calibration Certificate page sends nothing to the analyzer: it has no steps.
