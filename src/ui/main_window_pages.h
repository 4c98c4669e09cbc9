// The pages of the main window's tab control 选择夹EX1, counted from 1:
// start, location, progress, finished.
#pragma once

namespace zorvek {

inline constexpr int kStartPage = 1;
inline constexpr int kLocationPage = 2;
inline constexpr int kProgressPage = 3;
inline constexpr int kFinishedPage = 4;

}  // namespace zorvek
