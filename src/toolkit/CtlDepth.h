#pragma once

// Depths of a control's parts in its layer: a greater depth is drawn over a smaller one.
namespace ctldepth {
inline constexpr int kTest = -3; // the debug pattern, behind everything
inline constexpr int kTitleCheck = -2;
inline constexpr int kSelect = -1; // focus picture, and a filter option's highlight
inline constexpr int kMenuCheck = 0;
inline constexpr int kBack = 1; // poster or placeholder, logo, a button's three pictures
inline constexpr int kBottom = 2;
inline constexpr int kName = 2;
inline constexpr int kTitle = 3;
inline constexpr int kRemark = 4;
inline constexpr int kGradeBack = 4;
inline constexpr int kKind = 5;
inline constexpr int kGrade = 5;
} // namespace ctldepth
