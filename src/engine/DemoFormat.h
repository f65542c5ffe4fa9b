#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/core/Message.h"

// The layout of a demo file, shared by its reader and its writer; the
// format is written down in docs/demo-format.md.
namespace demo {

constexpr char kMagic[8] = {'Z', 'O', 'R', 'P', 'D', 'E', 'M', 'O'};
constexpr uint16_t kVersion = 1;
// Magic, version, flags (none yet), seed.
constexpr size_t kHeaderSize = 16;

// A frame record starts with one tag byte.
constexpr uint8_t kTransitMask = 0x03;
constexpr uint8_t kFireHeld = 0x04;
constexpr uint8_t kButtonUp = 0x08;
constexpr uint8_t kIdleFired = 0x10;
constexpr uint8_t kPointerMoved = 0x20;  // then x and y as signed varints, relative to the last frame
constexpr uint8_t kCommand = 0x40;       // then the command's index, value and data
// A tag with the top bit is no frame: this one ends the demo, the others are unused.
constexpr uint8_t kEnd = 0x80;

// The engine commands a demo can hold, by their index in the file.
constexpr uint32_t kCommands[] = {platform::FourCC("mArm"), platform::FourCC("mFuz"), platform::FourCC("mElc"),
                                  platform::FourCC("mExp"), platform::FourCC("rdrw")};
constexpr uint8_t kCommandCount = sizeof kCommands / sizeof kCommands[0];
constexpr uint8_t kWeaponSlots = 8;

// Longest frame record: tag, two pointer varints, command index and three varints.
constexpr size_t kMaxFrameSize = 1 + 5 + 5 + 1 + 5 + 5;

}  // namespace demo
