// Numbers of EARTH's records in the message file. The texts, forms and
// severities live in the message file; only the numbers bind. The code
// reports through the names below, and kAll lists every one of them, so the
// tests check the shipped message file against the same numbers.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>

namespace earth::msg {

enum : std::int16_t {
    kBadValue = 1,                 // card reader: a number that does not read
    kUnknownKeyword = 2,           // card reader: no command word matches
    kTooManyValues = 3,            // card reader: more values than a card holds
    kNoFinishedGround = 102,       // a section without finished ground or template
    kElevationStep = 104,          // elevation step beyond the limit
    kOffsetOrder = 105,            // offsets not increasing
    kTooManyPoints = 106,          // more than 100 points in a ground line
    kNoExistingGround = 107,       // a section without existing ground
    kStationOrder = 108,           // a section out of station order or repeated
    kBadRange = 110,
    kStrayContinuation = 111,
    kExistingLimits = 112,         // lowest offset above highest
    kExistingStepLimit = 113,      // negative step limit
    kFinishedLimits = 114,
    kFinishedStepLimit = 115,
    kTemplateLimits = 116,
    kTemplateStepLimit = 117,
    kBeginOutside = 118,
    kEndOutside = 119,
    kLeftSlopeOutside = 120,
    kRightSlopeOutside = 121,
    kOffsetBelowLimit = 123,
    kOffsetAboveLimit = 124,
    kCurvesOverlap = 125,
    kNegativeCurve = 126,
    kNoOpenProfile = 127,
    kProfileNotRead = 128,
    kOddPairValues = 129,
    kNoBalance = 130,
    kValueCount = 131,
    kTooManySlopes = 132,
    kTooManyDitchValues = 133,
    kBadSlopeRatio = 134,
    kAreaScan = 135,
    kTooManyEquations = 136,
    kMirrorHalf = 137,
    kNoExisting = 138,
    kNoFinished = 139,
    kSecondGrade = 140,
    kProfileFull = 141,
    kLeftDitchOutside = 142,
    kRightDitchOutside = 143,
    kCannotOpen = 144,
    kCannotOpenScratch = 147,
    kNotADatabase = 148,           // a file whose header record fails the checks
    kDamagedRecord = 149,          // a section record that fails the checks
    kDatabaseFull = 150,           // no record number left for a section
    kBadFactor = 151,              // shrink or swell factor of zero or less
    kZeroSegment = 152,            // profile segment of zero length
    kZeroPlanArea = 154,           // balancing with a plan area of zero
    kGradeWithoutSections = 155,   // a grade card before any section
    kEmptyRange = 156,             // a report range that holds no section
    kTemplateWithoutGrade = 157,   // a template section when no grade is defined
    kGradeBegin = 158,             // grade begins after the first section
    kGradeEnd = 159,               // grade ends before the last section
};

// Every number above, in increasing order.
inline constexpr auto kAll = std::to_array<std::int16_t>({
    kBadValue,          kUnknownKeyword,     kTooManyValues,     kNoFinishedGround,  kElevationStep,
    kOffsetOrder,       kTooManyPoints,      kNoExistingGround,  kStationOrder,      kBadRange,
    kStrayContinuation, kExistingLimits,     kExistingStepLimit, kFinishedLimits,    kFinishedStepLimit,
    kTemplateLimits,    kTemplateStepLimit,  kBeginOutside,      kEndOutside,        kLeftSlopeOutside,
    kRightSlopeOutside, kOffsetBelowLimit,   kOffsetAboveLimit,  kCurvesOverlap,     kNegativeCurve,
    kNoOpenProfile,     kProfileNotRead,     kOddPairValues,     kNoBalance,         kValueCount,
    kTooManySlopes,     kTooManyDitchValues, kBadSlopeRatio,     kAreaScan,          kTooManyEquations,
    kMirrorHalf,        kNoExisting,         kNoFinished,        kSecondGrade,       kProfileFull,
    kLeftDitchOutside,  kRightDitchOutside,  kCannotOpen,        kCannotOpenScratch, kNotADatabase,
    kDamagedRecord,     kDatabaseFull,       kBadFactor,         kZeroSegment,       kZeroPlanArea,
    kGradeWithoutSections, kEmptyRange, kTemplateWithoutGrade, kGradeBegin, kGradeEnd,
});
static_assert(std::ranges::adjacent_find(kAll, std::greater_equal<>{}) == kAll.end(), "one number, one message");

}  // namespace earth::msg
