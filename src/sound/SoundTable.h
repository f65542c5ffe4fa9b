#pragma once
#include <cstdint>

// The sound bank's files in the zorpwack_sound folder. The one-shot sounds
// are read from "<name>_8" (signed 8-bit) and played by their index here;
// the loops from "<name>" (signed 16-bit).

constexpr uint32_t kNbSingleSounds = 23;
constexpr uint32_t kNbLoopSounds = 2;

constexpr const char* kSingleSoundNames[kNbSingleSounds] = {
    "zorp_in.22m",  "zorp_out.22m", "z_gun.22m",    "z_elec1.22m",  "z_select.22m",
    "z_explos.22m", "z_mine.22m",   "zorpfun1.22m", "zorpfun2.22m", "zorpfun3.22m",
    "zorpfun4.22m", "zorpfun5.22m", "z_ah1.22m",    "z_ah2.22m",    "z_ah3.22m",
    "z_ah4.22m",    "z_ah5.22m",    "z_ah6.22m",    "z_ah7.22m",    "z_ah8.22m",
    "z_ah9.22m",    "z_ah10.22m",   "z_roul2.22m",
};

constexpr const char* kLoopSoundNames[kNbLoopSounds] = {
    "z_gun.22m",
    "z_roul1.22m",
};

// Indices of the one-shot sounds.
constexpr uint32_t kSoundIn = 0;
constexpr uint32_t kSoundOut = 1;
constexpr uint32_t kSoundGun = 2;
constexpr uint32_t kSoundElec = 3;
constexpr uint32_t kSoundSelect = 4;
constexpr uint32_t kSoundExplosion = 5;
constexpr uint32_t kSoundMine = 6;
constexpr uint32_t kSoundFun = 7;  // the first of kNbFunSounds idle sounds
constexpr uint32_t kNbFunSounds = 5;
constexpr uint32_t kSoundAh = 12;  // the first of kNbAhSounds cries
constexpr uint32_t kNbAhSounds = 10;
constexpr uint32_t kSoundRoller = 22;
