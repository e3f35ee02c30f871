/*
 * Reads keys in a loop, upper-cases each and looks it up in the choices, which must therefore hold
 * capitals.
 */
#include "platform/question.h"

#include "platform/dos_path.h"

namespace platform {

char askChoice(Keyboard& keyboard, std::string_view choices, char endOfInputAnswer, Discard discard) {
  keyboard.discardPending();
  for (;;) {
    int key = keyboard.readKey();
    if (key == Keyboard::EndOfInput) return endOfInputAnswer;
    char answer = upperAscii(static_cast<char>(key));
    if (choices.find(answer) != std::string_view::npos) return answer;
    // A wrong key also drops whatever was typed behind it.
    if (discard == Discard::BeforeEachKey) keyboard.discardPending();
  }
}

}  // namespace platform
