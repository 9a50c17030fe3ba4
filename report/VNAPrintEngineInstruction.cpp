// The export of instruction pages as static HTML, in debug mode.

#include "VNAPrintEngine.h"

void VNAPrintEngine::exportInstructionPages()
{
}
