#include "earth/input.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "earth/grade.h"
#include "earth/message_numbers.h"
#include "earth/output.h"
#include "earth/run.h"
#include "earth/service_forms.h"
#include "earth/shifts.h"
#include "runtime/units.h"
#include "services/cards.h"

namespace earth {

struct LIMSCM LIMSCM;

namespace {

constexpr std::string_view kInputErrors = "(/,10X,'>>> THERE ARE ERRORS IN THE INPUT DATA <<<')";

// The stations of the sections written with a template in this pass: a
// template lies on the grade, and with no grade defined it would lie at
// elevation 0, so each is reported at the end of the pass.
std::vector<float> template_sections;

// Writes the section in memory to the database.
void write_section() {
    if (VOLSCM.from_template) template_sections.push_back(XSECCM.station);
    WRITEX();
}

bool section_complete() {
    return VOLSCM.existing_given && (VOLSCM.from_template || VOLSCM.finished_given);
}

// While a profile is being applied the section in memory is a database
// record that the grade rewrites: no card writes it.
void write_if_complete() {
    if (!GRADCM.profile_open && section_complete()) write_section();
}

void report(std::int16_t number, float value) { ERROR(number, "GOESIN", "", value, 0); }

// The cards that should come after the profile report that it is still to
// be read, and are carried out all the same.
void check_profile_read() {
    if (GRADCM.profile_open) report(msg::kProfileNotRead, GRADCM.end_station);
}

// The section the input cards are building, with the tables in force and
// the template carried. The grade reads database records into the section
// in memory, so from the grade card to the end of the profile this section
// waits here, and the cards that set its tables or shifts act on it here.
struct InputSection {
    struct XSECCM xsec;
    struct SLOPCM slopes;
    struct DTCHCM ditches;
    bool from_template = false;
    bool existing_given = false;
    bool finished_given = false;
    bool shifted = false;
    float grade_elevation = 0.0f;
};
InputSection waiting;

InputSection section_in_memory() {
    return {XSECCM,           SLOPCM, DTCHCM, VOLSCM.from_template, VOLSCM.existing_given, VOLSCM.finished_given,
            VOLSCM.shifted, GRADCM.grade_elevation};
}

void put_in_memory(const InputSection& s) {
    XSECCM = s.xsec;
    SLOPCM = s.slopes;
    DTCHCM = s.ditches;
    VOLSCM.from_template = s.from_template;
    VOLSCM.existing_given = s.existing_given;
    VOLSCM.finished_given = s.finished_given;
    VOLSCM.shifted = s.shifted;
    GRADCM.grade_elevation = s.grade_elevation;
}

// Runs a card on the input section: while the profile is open the waiting
// one, and the database record in memory is left as it was.
template <class Card>
void on_input_section(Card&& card) {
    if (!GRADCM.profile_open) {
        card();
        return;
    }
    const InputSection record = section_in_memory();
    put_in_memory(waiting);
    card();
    waiting = section_in_memory();
    put_in_memory(record);
}

// The grade card: the input section goes to the database first, even when
// it is not complete, as at the end of the input, and then waits while the
// grade rewrites the database records.
void grade_card(const CardValues& values, std::int16_t count) {
    if (!GRADCM.profile_open) {
        if (VOLSCM.existing_given || VOLSCM.finished_given) write_section();
        waiting = section_in_memory();
    }
    GRDDEF(values, count);
}

// Once the profile is closed or given up, the input section comes back with
// its template and tables, and the next section goes after the last one in
// the database.
void leave_profile() {
    GRADCM.profile_open = false;
    put_in_memory(waiting);
    FILECM.next_record = std::max<std::int32_t>(FILECM.header_record + 2, FILECM.last_record + 1);
}

// A section card while the profile is still open would rewrite database
// records in place: the profile is given up first.
void close_open_profile() {
    if (!GRADCM.profile_open) return;
    report(msg::kProfileNotRead, GRADCM.end_station);
    leave_profile();
}

// The highest station of the sections started so far in this pass.
struct StationOrder {
    bool any = false;
    float highest = 0.0f;
};
StationOrder started;

// A new section's station must lie beyond every section started before it;
// a card that joins the section in memory (same station, other kind) starts
// no new section.
void check_station_order(float station, bool joins) {
    if (joins) return;
    if (started.any && station <= started.highest) report(msg::kStationOrder, station);
    started.highest = started.any ? std::max(started.highest, station) : station;
    started.any = true;
}

void existing_card(std::int16_t& keyword, std::int16_t& count, CardValues& values) {
    const float station = values[0];
    bool joins = false;
    if (VOLSCM.existing_given) {
        if (!VOLSCM.from_template && !VOLSCM.finished_given) report(msg::kNoFinishedGround, XSECCM.station);
        write_section();
    } else if (VOLSCM.finished_given) {
        if (station != XSECCM.station) {
            report(msg::kNoExistingGround, XSECCM.station);
            write_section();
        } else {
            joins = true;
        }
    }
    if ((count - 1) % 2 != 0) report(msg::kOddPairValues, station);
    check_station_order(station, joins);
    XSECCM.station = station;
    bool error = false;
    XINPUT(station, XSECCM.existing_offsets, XSECCM.existing_elevations, kMaxPoints, XSECCM.existing_count,
           LIMSCM.limits[0], LIMSCM.limits[1], LIMSCM.limits[2], keyword, count, values, error);
    VOLSCM.existing_given = true;
}

void finished_card(std::int16_t& keyword, std::int16_t& count, CardValues& values) {
    const float station = values[0];
    bool joins = false;
    if (VOLSCM.finished_given) {
        if (!VOLSCM.existing_given) report(msg::kNoExistingGround, XSECCM.station);
        write_section();
    } else if (VOLSCM.existing_given) {
        if (station != XSECCM.station) {
            // A section completed by the template in force is no fault.
            if (!VOLSCM.from_template) report(msg::kNoFinishedGround, XSECCM.station);
            write_section();
        } else {
            joins = true;
        }
    }
    if ((count - 1) % 2 != 0) report(msg::kOddPairValues, station);
    check_station_order(station, joins);
    VOLSCM.from_template = false;
    VOLSCM.shifted = false;
    XSECCM.station = station;
    bool error = false;
    XINPUT(station, XSECCM.finished_offsets, XSECCM.finished_elevations, kMaxPoints, XSECCM.finished_count,
           LIMSCM.limits[3], LIMSCM.limits[4], LIMSCM.limits[5], keyword, count, values, error);
    VOLSCM.finished_given = true;
}

void template_card(std::int16_t& keyword, std::int16_t& count, CardValues& values) {
    if (section_complete()) {
        write_section();
    } else if (VOLSCM.finished_given) {
        report(msg::kNoExistingGround, XSECCM.station);
        write_section();
    }
    if ((count - 1) % 2 != 0) ERROR(msg::kValueCount, "GOESIN", card_word(kTemplate), 0.0f, 0);
    VOLSCM.from_template = true;
    VOLSCM.shifted = false;
    VOLSCM.finished_given = false;
    // Compared as a real: a code beyond every integer is "anything else".
    const float mirror = std::trunc(values[0]);
    bool error = false;
    XINPUT(XSECCM.station, XSECCM.finished_offsets, XSECCM.finished_elevations, kMaxPoints,
           XSECCM.finished_count, LIMSCM.limits[6], LIMSCM.limits[7], LIMSCM.limits[8], keyword, count, values,
           error);
    if (mirror == -1.0f) {
        DUPLFT();
    } else if (mirror == 1.0f) {
        DUPRGH();
    }
}

// The end of the pass, by the end-of-input card or the stop card: the last
// section is written, the shifts are reset, and the header and profile
// records are written.
void finish_pass(bool stop_card) {
    // A grade whose profile never came leaves the templates on no grade.
    close_open_profile();
    if (VOLSCM.existing_given || VOLSCM.finished_given) write_section();
    if (!GRADCM.defined)
        for (float station : template_sections) report(msg::kTemplateWithoutGrade, station);
    LORERR(VOLSCM.error);
    if (!stop_card && VOLSCM.error) write_layout(FILECM.report_unit, kInputErrors);
    VOLSCM.vertical_shift = 0.0f;
    VOLSCM.horizontal_shift = 0.0f;
    VOLSCM.left_cross_slope = 0.0f;
    VOLSCM.right_cross_slope = 0.0f;
    VOLSCM.shifted = false;
    ENDER();
}

}  // namespace

void next_card(std::int16_t& keyword, std::int16_t& count, CardValues& values) {
    bool error = true;
    while (error) svc::ARDCRD(keyword, count, values, kMaxValues, error);
    // The end of the file ends the pass, whatever slot comes back.
    if (svc::PARSCM.at_end) keyword = kStop;
}

void XINPUT(float station, std::array<float, kMaxPoints>& offsets, std::array<float, kMaxPoints>& elevations,
            int capacity, std::int16_t& point_count, float lowest_offset, float highest_offset, float largest_step,
            std::int16_t& keyword, std::int16_t& count, CardValues& values, bool& error) {
    error = false;
    point_count = 0;
    const std::int16_t own = keyword;  // the card of the ground line
    int first = 1;  // the pairs follow the station on the first card
    if (count <= 1) {
        next_card(keyword, count, values);
        if (keyword != kContinuation) {
            ERROR(msg::kValueCount, "XINPUT", card_word(own), 0.0f, 0);
            return;
        }
        if (count % 2 != 0) ERROR(msg::kOddPairValues, "XINPUT", "", station, 0);
        first = 0;
    }
    for (;;) {
        bool full = false;
        for (int i = first; i + 1 < count; i += 2) {
            const float offset = values[i], elevation = values[i + 1];
            const float previous_offset = point_count > 0 ? offsets[point_count - 1] : offset;
            const float previous_elevation = point_count > 0 ? elevations[point_count - 1] : elevation;
            if (offset < previous_offset) ERROR(msg::kOffsetOrder, "XINPUT", "", station, 0);
            if (offset < lowest_offset) ERROR(msg::kOffsetBelowLimit, "XINPUT", "", station, 0);
            if (offset > highest_offset) ERROR(msg::kOffsetAboveLimit, "XINPUT", "", station, 0);
            if (std::fabs(elevation - previous_elevation) > largest_step)
                ERROR(msg::kElevationStep, "XINPUT", "", station, 0);
            if (point_count >= capacity) {
                ERROR(msg::kTooManyPoints, "XINPUT", "", station, 0);
                full = true;
                break;
            }
            offsets[point_count] = offset;
            elevations[point_count] = elevation;
            ++point_count;
        }
        next_card(keyword, count, values);
        if (full || keyword != kContinuation) return;
        if (count % 2 != 0) ERROR(msg::kOddPairValues, "XINPUT", "", station, 0);
        first = 0;
    }
}

void RDSL(std::int16_t& keyword, std::int16_t& count, CardValues& values, std::array<float, 8>& table,
          std::int16_t& pair_count, float& extension, float side_sign, bool& error) {
    error = false;
    pair_count = 0;
    extension = 0.0f;
    for (;;) {
        for (int i = 0; i + 1 < count; i += 2) {
            const float ratio = values[i], width = values[i + 1];
            if (pair_count >= 4) {
                ERROR(msg::kTooManySlopes, "RDSL", "", XSECCM.station, 0);
                error = true;
                return;
            }
            if (ratio <= 0.0f) {
                ERROR(msg::kBadSlopeRatio, "RDSL", "", ratio, 0);
                continue;
            }
            table[pair_count] = side_sign / ratio;
            table[pair_count + 4] = width;
            ++pair_count;
        }
        if (count % 2 != 0) extension = values[count - 1];
        next_card(keyword, count, values);
        if (keyword != kContinuation) return;
    }
}

void DITCH(std::int16_t& keyword, CardValues& values, std::int16_t& count, std::array<float, 10>& table,
           std::int16_t& pair_count, bool& error) {
    error = false;
    const std::int16_t own = keyword;  // the ditch card
    std::array<float, 10> given{};
    int total = 0;
    for (;;) {
        for (int i = 0; i < count && total + i < 10; ++i) given[total + i] = values[i];
        total += count;
        if (total % 2 != 0) {
            ERROR(msg::kValueCount, "DITCH", card_word(own), 0.0f, 0);
            error = true;
            return;
        }
        if (total > 10) {
            ERROR(msg::kTooManyDitchValues, "DITCH", "", 0.0f, 0);
            error = true;
            return;
        }
        next_card(keyword, count, values);
        if (keyword != kContinuation) break;
    }
    for (int j = 0; j < total / 2; ++j) {
        table[j] = given[2 * j];
        table[j + 5] = given[2 * j + 1];
    }
    pair_count = static_cast<std::int16_t>(total / 2);
}

void LIMITS(const CardValues& values) {
    for (int i = 0; i < 9; ++i) LIMSCM.limits[i] = values[i];
    const auto& l = LIMSCM.limits;
    if (l[0] > l[1]) ERROR(msg::kExistingLimits, "LIMITS", "", 0.0f, 0);
    if (l[3] > l[4]) ERROR(msg::kFinishedLimits, "LIMITS", "", 0.0f, 0);
    if (l[6] > l[7]) ERROR(msg::kTemplateLimits, "LIMITS", "", 0.0f, 0);
    if (l[2] < 0.0f) ERROR(msg::kExistingStepLimit, "LIMITS", "", 0.0f, 0);
    if (l[5] < 0.0f) ERROR(msg::kFinishedStepLimit, "LIMITS", "", 0.0f, 0);
    if (l[8] < 0.0f) ERROR(msg::kTemplateStepLimit, "LIMITS", "", 0.0f, 0);
}

void DUPLFT() {
    const int n = XSECCM.finished_count;
    if (n == 0) return;
    auto& x = XSECCM.finished_offsets;
    auto& y = XSECCM.finished_elevations;
    if (x[n - 1] > 0.1f) ERROR(msg::kMirrorHalf, "DUPRGH", "", XSECCM.station, 0);
    const bool centre_point = x[n - 1] == 0.0f;
    const int total = 2 * n - (centre_point ? 1 : 0);
    if (total > kMaxPoints) {
        ERROR(msg::kTooManyPoints, "DUPRGH", "", XSECCM.station, 0);
        return;
    }
    int k = n;
    for (int i = centre_point ? n - 2 : n - 1; i >= 0; --i, ++k) {
        x[k] = -x[i];
        y[k] = y[i];
    }
    XSECCM.finished_count = static_cast<std::int16_t>(total);
}

void DUPRGH() {
    const int n = XSECCM.finished_count;
    if (n == 0) return;
    auto& x = XSECCM.finished_offsets;
    auto& y = XSECCM.finished_elevations;
    if (x[0] < -0.1f) ERROR(msg::kMirrorHalf, "DUPLFT", "", XSECCM.station, 0);
    const bool centre_point = x[0] == 0.0f;
    const int added = n - (centre_point ? 1 : 0);
    if (n + added > kMaxPoints) {
        ERROR(msg::kTooManyPoints, "DUPLFT", "", XSECCM.station, 0);
        return;
    }
    for (int i = n - 1; i >= 0; --i) {  // the given points move up
        x[i + added] = x[i];
        y[i + added] = y[i];
    }
    // The mirrored copies in front: the outermost first.
    for (int k = 0; k < added; ++k) {
        const int from = added + n - 1 - k;
        x[k] = -x[from];
        y[k] = y[from];
    }
    XSECCM.finished_count = static_cast<std::int16_t>(n + added);
}

void reset_input_pass() {
    started = {};
    waiting = {};
    template_sections = {};
}

void GOESIN() {
    reset_input_pass();
    XSECCM.existing_count = 0;
    XSECCM.finished_count = 0;
    PGHEAD();
    load_pass_words(FILECM.screen_unit, FILECM.words_unit, "INPTCMND.DF", kStop);

    std::int16_t keyword = 0, count = 0;
    CardValues values{};
    next_card(keyword, count, values);
    for (;;) {
        LORERR(VOLSCM.error);
        bool in_hand = false;  // a multi-card command handed back the next card
        bool error = false;
        switch (keyword) {
        case kExisting:
            close_open_profile();
            existing_card(keyword, count, values);
            in_hand = true;
            break;
        case kFinished:
            close_open_profile();
            finished_card(keyword, count, values);
            in_hand = true;
            break;
        case kTemplate:
            close_open_profile();
            template_card(keyword, count, values);
            in_hand = true;
            break;
        case kShift:
            write_if_complete();
            check_profile_read();
            on_input_section([&] { SETMOV(values); });
            break;
        case kEchoOn:
            check_profile_read();
            SECHO(true);
            FILECM.echo_off = false;
            break;
        case kLeftFill:
        case kLeftCut:
        case kRightFill:
        case kRightCut: {
            write_if_complete();
            check_profile_read();
            const int table = keyword - kLeftFill;  // 0 left fill, 1 left cut, 2 right fill, 3 right cut
            const float side_sign = table % 2 == 0 ? -1.0f : 1.0f;
            on_input_section([&] {
                RDSL(keyword, count, values, SLOPCM.tables[table], SLOPCM.pair_counts[table],
                     SLOPCM.extensions[table], side_sign, error);
            });
            in_hand = !error;
            break;
        }
        case kContinuation:
            report(msg::kStrayContinuation, XSECCM.station);
            break;
        case kLimits:
            LIMITS(values);
            break;
        case kEchoOff:
            check_profile_read();
            SECHO(false);
            FILECM.echo_off = true;
            break;
        case kGrade:
            grade_card(values, count);
            break;
        case kProfile: {
            if (!GRADCM.profile_open) report(msg::kNoOpenProfile, XSECCM.station);
            const bool was_open = GRADCM.profile_open;
            VRTPRO(keyword, count, values, error);
            if (was_open && !GRADCM.profile_open) leave_profile();
            in_hand = !error;
            break;
        }
        case kEquation:
            // Neither this card nor the ditches touch the template in memory:
            // a carried template stays shifted once.
            write_if_complete();
            EQNDEF(values, count);
            break;
        case kLeftDitch:
        case kRightDitch: {
            write_if_complete();
            const bool left = keyword == kLeftDitch;
            on_input_section([&] {
                DITCH(keyword, values, count, left ? DTCHCM.left : DTCHCM.right,
                      left ? DTCHCM.left_pairs : DTCHCM.right_pairs, error);
            });
            in_hand = !error;
            break;
        }
        case kMetric:
            METRIC();
            break;
        case kAmerican:
            AMERCN();
            break;
        case kLinesPerPage:
            lines_per_page_card(values[0]);
            break;
        case kMessagesOff:
            SREPRT(false);
            break;
        case kMessagesOn:
            SREPRT(true);
            break;
        case kPagePerReportOn:
            FILECM.page_per_report = true;
            break;
        case kPagePerReportOff:
            FILECM.page_per_report = false;
            break;
        case kEndOfInput:
            finish_pass(false);
            return;
        case kStop: {
            finish_pass(true);
            constexpr std::string_view kTerminated = "(/,10X,'>>> PROGRAM TERMINATED <<<')";
            if (VOLSCM.error) end_run({kTerminated, kInputErrors});
            end_run({kTerminated});
        }
        default:
            break;  // not a card of this pass
        }
        if (!in_hand) next_card(keyword, count, values);
    }
}

}  // namespace earth
