// Demo steps of the Trace Noise Magnitude test: canned values, nothing is sent.

function tnm_Default() {
}

function tnm_Inicialization(segment_full, segment_lite, power, s_param, trace_format) {
    TraceNoise.demo.lite = segment_lite;
}

function tnm_Measurement(s_param, count_segment) {
    return TraceNoise.demo.measure(s_param, count_segment);
}
