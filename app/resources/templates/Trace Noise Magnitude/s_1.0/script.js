// Analyzer steps of the Trace Noise Magnitude test (TraceNoise.analyzer). The measurement
// returns one statistics value per range (`result`), the plot trace (`s_data`) and its
// frequencies in Hz (`freq`), or `cancel` when a sweep did not complete.

function tnm_Default() {
    TraceNoise.analyzer.preset();
}

function tnm_Inicialization(segment_full, segment_lite, power, s_param, trace_format) {
    TraceNoise.analyzer.init(segment_full, segment_lite, power, s_param, trace_format);
}

function tnm_Measurement(s_param, count_segment) {
    return TraceNoise.analyzer.measure(s_param, count_segment);
}
