#pragma once

// The mode of a test page and of the engine: what the page shows and whether it may write
// the report.
enum VNATemplateMode : int {
    EDIT = 0,  // testing: the page writes results and the report is saved
    READ = 1,  // a report read back; nothing is saved
    PRINT = 2, // a print or export layout
    INSTR = 3, // operator instructions
};
