#pragma once

// The kinds of instrument object the VISA controller creates.
enum class VNADeviceType {
    Common = 0,             // a plain SCPI device
    SpectrumAnalyzer = 1,   // the spectrum analyzer, on its own worker thread
    KeysightPowermeter = 2, // the Keysight USB power sensor
};
