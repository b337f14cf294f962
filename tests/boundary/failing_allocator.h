// This test binary's global operator new, which fails on request as an
// exhausted heap does: once armed, the allocation after the given number of
// further allocations throws std::bad_alloc (the nothrow forms answer null),
// and so does every allocation after it until the allocator is disarmed.
#pragma once

namespace failing_allocator {

void FailAfter(long allocations);
void Disarm();
// Whether an allocation failed since the allocator was armed.
bool Failed();

}  // namespace failing_allocator
