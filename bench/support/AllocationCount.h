#pragma once
// Heap allocations of the whole program, counted by its operator new (AllocationCount.cpp, linked
// only into the benchmarks that report them, so that the others run on the plain allocator).
long AllocationCount();
