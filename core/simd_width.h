// The SIMD widths of the kernels, in doubles per vector, and the one check of what the
// processor runs: the fast forms of every method and the conservation readout choose their
// kernels from it.
#pragma once

// Widths of the kernels: 1 (portable), 2 (SSE2, the x86-64 baseline), 4 (AVX2), 8 (AVX-512F).
inline constexpr int WIDEST_KERNEL_LANES = 8;

// True when this build has kernels of that width and the processor runs them.
bool ProcessorRunsLanes(int lanes);
// The widest width ProcessorRunsLanes accepts; the processor is asked once.
int WidestLanes();

// Seams for tests and benchmarks; process-wide, set from the thread that runs passes.

// True when the fast passes can run at that width (ProcessorRunsLanes).
bool FastPassWidthSupported(int lanes);
// Forces the width of the fast passes (0 = the widest supported, the default). Returns false
// and changes nothing when the width is not supported.
bool SetFastPassWidth(int lanes);
// The width of the fast passes: the forced one, else WidestLanes().
int FastPassWidth();
