#ifndef RECEIVERMATRICES_H
#define RECEIVERMATRICES_H

#include <Eigen/Core>

#include <vector>

// The transfer (cascade) matrix of a thru corrected with the switch ratios of its two sweeps,
// one per frequency point. Numeric code only: this header brings Eigen with it.
class ReceiverMatrices
{
public:
    std::vector<Eigen::Matrix2cd> matrices;
};

#endif // RECEIVERMATRICES_H
