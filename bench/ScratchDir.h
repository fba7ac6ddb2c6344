#pragma once

#include <QString>

// A folder for the benchmarks that write files, removed when the program ends.
// It lies beside the benchmark program, on the disk the build is on, not in /tmp,
// which may be held in memory and would hide what writing to a disk costs.
QString ScratchDir();
