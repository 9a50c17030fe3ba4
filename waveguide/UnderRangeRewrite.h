#pragma once

#include <QDomDocument>
#include <QString>

// The rewrite of a test's config/under_range for the waveguide band, shared by the noise tests
// and the transmission test: every new segment takes the waveguide's point count
// (waveguide_config/under_range_points_unique) and the IF bandwidth and fifth value of the
// analyzer segment that covers it.
namespace UnderRangeRewrite {

// Writes buildUnderRangeText into config/under_range of the test.
void rewriteUnderRange(const QDomNode& testA, double min, double max);
QString buildUnderRangeText(const QDomNode& testA, double min, double max);

// The whole rewrite of a noise test named `name`: config and instruction_name from the
// analyzer, under_range cut to the band, waveguide_config removed.
void rewriteNoiseTest(QDomDocument& config, QDomDocument& analyzerConfig, const QString& name);

} // namespace UnderRangeRewrite
