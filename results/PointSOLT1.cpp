/*
 * Residual's constructor runs this registration before it can emit its signals.
 */
#include "PointSOLT1.h"

void registerPointSOLT1MetaTypes()
{
    qRegisterMetaType<PointSOLT1<double>>();
    qRegisterMetaType<QVector<PointSOLT1<double>>>();
}
