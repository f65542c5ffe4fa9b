/*
 * Generates and shapes mono sound sample by sample, then writes it as raw bytes without a header.
 * The generators and filters keep state between calls, so one object must be fed a single sound in
 * time order; the functions on whole signals change the vector in place or return a new one.
 * Mixing and fading turn seconds into samples through the same rounding. Levels may pass 1 along
 * the way, since the writers clamp each sample as they quantize it.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace synth {

float Noise::next()
{
    // Xorshift never leaves a state of 0, which is why the constructor swaps a zero seed for
    // another value.
    mState ^= mState << 13;
    mState ^= mState >> 17;
    mState ^= mState << 5;
    return static_cast<float>(mState / 2147483648.0 - 1.0);
}

float Resonator::step(float in, double freq, double bandwidth)
{
    // The bandwidth sets the pole radius: any positive width keeps r below 1, so the ringing dies
    // away. Only past outputs are stored, which lets the coefficients change at each call.
    const double r = std::exp(-kPi * bandwidth / kRate);
    const double theta = 2 * kPi * freq / kRate;
    const double b1 = 2 * r * std::cos(theta);
    const double b2 = -r * r;
    // Gain that makes the response 1 at the centre frequency.
    const double gain = (1 - r) * std::sqrt(1 - 2 * r * std::cos(2 * theta) + r * r);
    const double y = gain * in + b1 * mY1 + b2 * mY2;
    mY2 = mY1;
    mY1 = y;
    return static_cast<float>(y);
}

float LowPass::step(float in, double cutoff)
{
    const double a = 1 - std::exp(-2 * kPi * cutoff / kRate);
    mY += a * (in - mY);
    return static_cast<float>(mY);
}

float harmonics(double phase, double freq, double brightness, int most)
{
    // Harmonics fade out over the last 2 kHz, so a gliding tone gains and
    // loses them smoothly rather than with a tick.
    double sum = 0;
    // The phase counts cycles, not radians. At 3000 Hz the harmonics at 3000 and 6000 keep full
    // weight, the one at 9000 gets 0.5, and 12000 ends the loop.
    for (int k = 1; k <= most && k * freq < 10000.0; ++k)
        sum += std::sin(2 * kPi * k * phase) / std::pow(k, brightness) *
               std::min(1.0, (10000.0 - k * freq) / 2000.0);
    return static_cast<float>(sum);
}

size_t samplesFor(double seconds)
{
    return static_cast<size_t>(std::lround(seconds * kRate));
}

void mixAt(Signal& into, const Signal& part, double atSecond, float gain)
{
    const size_t start = samplesFor(atSecond);
    if (into.size() < start + part.size())
        into.resize(start + part.size(), 0.0f);
    for (size_t i = 0; i < part.size(); ++i)
        into[start + i] += gain * part[i];
}

void fade(Signal& signal, double inSeconds, double outSeconds)
{
    const size_t n = signal.size();
    // Clamping to the length lets a fade be longer than the sound; where the two overlap, both
    // gains apply. A zero length skips its loop, and with it the division.
    const size_t in = std::min(samplesFor(inSeconds), n);
    const size_t out = std::min(samplesFor(outSeconds), n);
    for (size_t i = 0; i < in; ++i)
        signal[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / in));
    for (size_t i = 0; i < out; ++i)
        signal[n - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / out));
}

void saturate(Signal& signal, float drive)
{
    // Levelling first makes the drive act alike on loud and quiet input. With drive 2 the peak
    // ends at about 0.96, while a sample at 0.25 rises to 0.46.
    normalize(signal, 1.0f);
    for (float& s : signal)
        s = std::tanh(drive * s);
}

void normalize(Signal& signal, float peak)
{
    float most = 0;
    for (float s : signal)
        most = std::max(most, std::fabs(s));
    // Silence stays as it is, since dividing by its peak would give NaN.
    if (most > 0)
        for (float& s : signal)
            s *= peak / most;
}

void bandLimit(Signal& signal, bool looping)
{
    // A Blackman-windowed sinc: flat to 9 kHz, more than 70 dB down from
    // 10 kHz on.
    constexpr int kHalf = 127;
    constexpr double kCutoff = 9500.0 / kRate;
    std::vector<double> taps(2 * kHalf + 1);
    double sum = 0;
    for (int i = -kHalf; i <= kHalf; ++i) {
        const double sinc = i == 0 ? 2 * kCutoff : std::sin(2 * kPi * kCutoff * i) / (kPi * i);
        const double w = 0.42 + 0.5 * std::cos(kPi * i / kHalf) + 0.08 * std::cos(2 * kPi * i / kHalf);
        taps[i + kHalf] = sinc * w;
        sum += taps[i + kHalf];
    }
    const auto n = static_cast<long>(signal.size());
    // Each output needs the unfiltered neighbours on both sides, so the filter reads from a copy.
    const Signal in = signal;
    for (long t = 0; t < n; ++t) {
        double y = 0;
        for (int i = -kHalf; i <= kHalf; ++i) {
            long k = t - i;
            // The remainder of a negative number is negative in C++, hence the second step: with n
            // = 100, k = -3 becomes 97.
            if (looping)
                k = ((k % n) + n) % n;
            else if (k < 0 || k >= n)
                continue;
            y += taps[i + kHalf] * in[k];
        }
        signal[t] = static_cast<float>(y / sum);
    }
}

Signal closeLoop(const Signal& rendered, size_t period)
{
    // The rendering must hold at least one period and at most two, as the overlap is blended into
    // the period's own start.
    Signal out(rendered.begin(), rendered.begin() + static_cast<long>(period));
    const size_t overlap = rendered.size() - period;
    for (size_t i = 0; i < overlap; ++i) {
        // Linear, so whatever repeats exactly (a beat, a hum) keeps its level.
        const double t = (i + 0.5) / overlap;
        out[i] = static_cast<float>(out[i] * t + rendered[period + i] * (1 - t));
    }
    return out;
}

namespace {

bool writeBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing comes first in the test so that it happens even after a short write; it can also
    // report an error from flushing.
    return std::fclose(file) == 0 && ok;
}

long quantize(float s, long full)
{
    // The range is symmetric: at full = 127, 1.0 gives 127, -1.0 gives -127 and 0.5 rounds to 64.
    return std::clamp(std::lround(s * full), -full, full);
}

}  // namespace

bool writeSigned8(const std::string& path, const Signal& signal)
{
    std::vector<uint8_t> bytes;
    for (float s : signal)
        bytes.push_back(static_cast<uint8_t>(static_cast<int8_t>(quantize(s, 127))));
    return writeBytes(path, bytes);
}

bool writeSigned16LE(const std::string& path, const Signal& signal)
{
    std::vector<uint8_t> bytes;
    for (float s : signal) {
        // Going through the signed type keeps the two's complement bits: -2 becomes 0xFFFE, stored
        // as FE, FF on any host.
        const auto v = static_cast<uint16_t>(static_cast<int16_t>(quantize(s, 32767)));
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>(v >> 8));
    }
    return writeBytes(path, bytes);
}

}  // namespace synth
