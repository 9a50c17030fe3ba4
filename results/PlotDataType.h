#ifndef PLOTDATATYPE_H
#define PLOTDATATYPE_H

// What a piece of plot data shows; fixes its row layout, its markers and its uncertainty.
enum PlotDataType : int {
    UNCORRECTED = 0,
    STABILITY = 1,
    COMPRESSION = 2,
    HIGH_REFLECTION_PHASE = 3,
    LOW_REFLECTION_PHASE = 4,
    HIGH_REFLECTION_MAGNITUDE = 5,
    LOW_REFLECTION_MAGNITUDE = 6,
    RESIDUAL = 7
};

#endif // PLOTDATATYPE_H
