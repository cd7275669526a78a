// The slots of EARTH's input command words and the card in hand during the
// input pass. The words live in "INPTCMND.DF"; only the slots bind.
#pragma once

#include <array>
#include <cstdint>

namespace earth {

constexpr int kMaxValues = 25;
using CardValues = std::array<float, kMaxValues>;

enum InputSlot : std::int16_t {
    kExisting = 1,
    kFinished = 2,
    kTemplate = 3,
    kShift = 4,
    kEchoOn = 5,
    kLeftFill = 6,
    kLeftCut = 7,
    kRightFill = 8,
    kRightCut = 9,
    kContinuation = 10,
    kLimits = 11,
    kEchoOff = 12,
    kGrade = 13,
    kProfile = 14,
    kEquation = 15,
    kLeftDitch = 16,
    kRightDitch = 17,
    kMetric = 18,
    kAmerican = 19,
    kLinesPerPage = 20,
    kMessagesOff = 21,
    kMessagesOn = 22,
    kPagePerReportOn = 23,
    kPagePerReportOff = 24,
    kEndOfInput = 25,
    kStop = 26,
};

// Reads cards from the input file until one reads without a card-reader
// error (a faulty card is shown and reported by the reader and never
// dispatched). At the end of the file the reader gives the stop slot.
void next_card(std::int16_t& keyword, std::int16_t& count, CardValues& values);

}  // namespace earth
