// A program's own forms of shared services. A program that carries its own
// form of one of these routines stores it here in its main, before it calls
// any service; the shared routine of that name then calls the program's form
// instead, wherever it is called from, so the replacement also holds where
// other shared services call the routine. An empty entry means the shared
// form (svc::shared::NAME), which is what every program starts with.
//
// Each public routine svc::NAME begins
//     if (hooks.NAME) return hooks.NAME(arguments...);
// and goes on as the shared form. A program's form may itself call
// svc::shared::NAME to do the common part.
//
// The logical-name forms are not hooks: the short form that PALVIK and RELBOW
// carry is chosen with select_name_form (lognames.h), which every opening
// routine honours.
#pragma once

#include <cstdint>
#include <string_view>

namespace svc {

struct ServiceHooks {
    // Numbered messages.
    void (*OPNERR)(std::int16_t unit, std::string_view name, std::int16_t first_unit,
                   std::int16_t second_unit) = nullptr;
    void (*ERROR)(std::int16_t number, std::string_view routine, std::string_view text, float real,
                  std::int16_t integer) = nullptr;
    // Banner and page heading.
    void (*BANNER)(std::int16_t unit, std::string_view title) = nullptr;
    void (*PGHEAD)() = nullptr;
    // Card reader set-up and command-word loading.
    void (*PRSNIT)(std::int16_t input_unit, std::int16_t listing_unit, bool echo, std::int16_t message_unit,
                   std::int16_t bad_value_message, std::int16_t unknown_keyword_message,
                   std::int16_t too_many_values_message) = nullptr;
    void (*CMNDIN)(std::int16_t message_unit, std::int16_t unit, std::string_view name) = nullptr;
};

// The program's choices; `hooks = {}` restores the shared forms.
extern ServiceHooks hooks;

}  // namespace svc
