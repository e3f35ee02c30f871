#pragma once
// The heap of a program that builds big tables.

#include <cstddef>

namespace platform {

// Lets the heap grow by at least `bytes` at a time, grows it once now, and asks the system to
// back that part with large pages where it has them. The first write into each small page
// costs a fault, and on a virtual machine a fault costs microseconds: the tables of a big run
// fill thousands of pages. Blocks of up to a quarter of `bytes` come from the heap too, and
// the heap keeps what is freed. Only a hint: the heap works the same without it.
void growHeapOnLargePages(std::size_t bytes);

}  // namespace platform
