#pragma once
// The one-key questions of both programs: keys are read without echo until one of the choices
// comes (lower case counts as upper case); at the end of input the question takes its fixed
// answer, so that no run can hang on a closed input.

#include <string_view>

#include "platform/keyboard.h"

namespace platform {

enum class Discard { Once, BeforeEachKey };

// Returns the chosen upper-case letter; the caller echoes it.
char askChoice(Keyboard& keyboard, std::string_view choices, char endOfInputAnswer, Discard discard);

}  // namespace platform
