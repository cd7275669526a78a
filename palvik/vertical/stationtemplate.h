// The template at a station: between two template stations of a template
// file the template is interpolated linearly in the station, lane by lane.
// PALTP gives the elevation difference from the profile joint to an offset;
// PALIS writes one ground section into a surface file; PALPI and PALPS
// generate a whole surface file along a profile.
#pragma once

#include <cstdint>
#include <vector>

#include "palvik/vertical/templates.h"

namespace palvik {

// One lane of a template station, in file order.
struct TemplateLane {
    std::int16_t jt = 0;
    double width = 0.0;
    double slope = 0.0;
};

// A template station: its station and its lanes (up to the next station).
struct TemplateStation {
    double station = 0.0;
    std::vector<TemplateLane> lanes;
};

// What interpolating a template can fail on: no template stations around
// the station, no lane at the profile joint at a template station, or lanes
// whose joints differ between the two template stations.
enum class TemplateFault { kNone, kNoTemplate, kNoProfileJoint, kInvalid };

// The template interpolated at a station: for each side (left, then right)
// the lanes outward from the profile joint, each with the offset of its
// outer joint and its slope; `first_left` and `first_right` count nothing
// and are there for the reports: the station whose profile lane is missing.
struct InterpolatedTemplate {
    std::vector<double> left_x, left_slope;    // outward from the profile joint
    std::vector<double> right_x, right_slope;  // outward from the profile joint
    double fraction = 0.0;                     // f between the two template stations
    double failed_station = 0.0;               // the template station without a profile lane
};

// The template stations of the data records from index FIRST on.
std::vector<TemplateStation> template_stations(const std::vector<SectionRecord>& records, std::size_t first = 0);

// The template at STA with profile joint PJ; kNone when it is whole.
TemplateFault interpolate_template(const std::vector<TemplateStation>& stations, double STA, std::int16_t PJ,
                                   InterpolatedTemplate& out);

// The elevation difference from the profile joint to OFFSET on the
// interpolated template (beyond the edge the last lane's slope goes on).
double template_difference_at(const InterpolatedTemplate& t, double OFFSET);

// The section across the whole template: offsets and elevation differences
// of the left edge and then of each lane's right joint.
void template_section(const InterpolatedTemplate& t, std::vector<double>& X, std::vector<double>& E);

// DEL from the template file named by text 1 of the current command at STA
// and OFFSET; IERSW 1 done, 2 failed (reported).
void PALTP(double STA, double OFFSET, double& DEL, std::int16_t& IERSW);

// One section at STA hung from PREL into the surface file on NSRFL; IERSW 1
// written, 2 none.
void PALIS(double STA, double PREL, std::int16_t NSRFL, std::int16_t& IERSW);

// The surface generation: PALPI prepares and sets IGOSW, PALPS obeys it.
void PALPI(std::int16_t& IGOSW);
void PALPS(std::int16_t& IGOSW);

}  // namespace palvik
