#pragma once
// The most information bytes a frame carries through the monitor: what the terminal
// programs hand on, what the pipeline, the replay file and the readers keep of a frame.

#include <cstddef>

namespace qw {

inline constexpr std::size_t kMaxInfoLength = 500;

}  // namespace qw
