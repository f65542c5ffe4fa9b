#pragma once
#include <cstdint>

// The old desktop's greys, as ARGB, shared by everything the platform draws
// itself: windows, the menu bar, alerts.
namespace platform::look {

constexpr uint32_t kWindowGrey = 0xFFD8D8D8;
constexpr uint32_t kBarColor = 0xFFDBDBDB;
constexpr uint32_t kLight = 0xFFFFFFFF;
constexpr uint32_t kShadow = 0xFF989898;
constexpr uint32_t kBorder = 0xFF5A5A5A;
constexpr uint32_t kHighlight = 0xFF9C9C9C;
constexpr uint32_t kTextColor = 0xFF000000;
constexpr uint32_t kDisabledText = 0xFF8E8E8E;
constexpr int kFontSize = 12;  // points, at factor 1

}  // namespace platform::look
