#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Small building blocks for the game's synthesized sounds: mono float
// signals at 22050 samples a second, nominally in -1..1.
namespace synth {

constexpr double kRate = 22050.0;
constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<float>;

// Our own generator, so the same build always writes the same bytes.
class Noise {
public:
    explicit Noise(uint32_t seed) : mState(seed ? seed : 0x9E3779B9u) {}
    float next();  // uniform in -1..1
private:
    uint32_t mState;
};

// A two-pole band-pass resonance at `freq` Hz, `bandwidth` Hz wide, with
// unit gain at its centre. Frequencies can change from sample to sample.
class Resonator {
public:
    float step(float in, double freq, double bandwidth);
private:
    double mY1 = 0, mY2 = 0;
};

// One-pole low-pass with its cutoff in Hz.
class LowPass {
public:
    float step(float in, double cutoff);
private:
    double mY = 0;
};

// Harmonics of a sawtooth-like tone, band-limited below 10 kHz; `brightness`
// is the exponent of the 1/k fall-off (1 = sawtooth, larger = softer).
float harmonics(double phase, double freq, double brightness, int most = 40);

size_t samplesFor(double seconds);
// Adds `part` into `into` from `atSecond`, growing `into` as needed.
void mixAt(Signal& into, const Signal& part, double atSecond, float gain = 1.0f);
// Raised-cosine fades, so nothing starts or ends with a click.
void fade(Signal& signal, double inSeconds, double outSeconds);
// Soft clipping that lifts the quiet body of a sound towards its peak.
void saturate(Signal& signal, float drive);
// Scales to the given peak.
void normalize(Signal& signal, float peak);
// Removes everything above about 9.5 kHz: the mixer plays each sample
// twice, which mirrors content near 11 kHz into an audible fizz. A looping
// signal is filtered round its seam, so it still wraps without a step.
void bandLimit(Signal& signal, bool looping = false);
// A loop of `period` samples from a longer rendering: what runs past the
// period fades in over the start, so the end flows on into the beginning.
Signal closeLoop(const Signal& rendered, size_t period);

bool writeSigned8(const std::string& path, const Signal& signal);
bool writeSigned16LE(const std::string& path, const Signal& signal);

}  // namespace synth
