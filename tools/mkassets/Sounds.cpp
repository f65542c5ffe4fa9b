#include "Sounds.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <functional>

#include "Synth.h"
#include "sound/SoundTable.h"

using namespace synth;

namespace {

// Peak of every file: loud, with a little room left below full scale.
constexpr float kPeak = 0.9f;

// A signal of `seconds`, each sample from its time in seconds.
Signal render(double seconds, const std::function<float(double)>& at)
{
    Signal out(samplesFor(seconds));
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = at(i / kRate);
    return out;
}

// A plucked, bright note for the jingles.
Signal note(double freq, double seconds, double vibrato = 0.0)
{
    double phase = 0;
    Signal out = render(seconds, [&](double t) {
        const double f = freq * (1 + vibrato * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t * 4));
        phase += f / kRate;
        return harmonics(phase, f, 1.6, 8) * static_cast<float>(std::exp(-t / (0.5 * seconds + 0.05)));
    });
    fade(out, 0.004, 0.02);
    return out;
}

// Game start: a rising arpeggio and a bright held chord.
Signal startJingle()
{
    Signal out;
    const double arpeggio[] = {523.25, 659.26, 783.99, 1046.50, 783.99, 1046.50};
    for (int i = 0; i < 6; ++i)
        mixAt(out, note(arpeggio[i], 0.16), 0.11 * i);
    for (double f : {1046.50, 1318.51, 1567.98})
        mixAt(out, note(f, 0.85, 0.012), 0.68, 0.6f);
    return out;
}

// Game end: a falling, wobbling "wah wah wah waaah" that slides away.
Signal endJingle()
{
    Signal out;
    const double steps[] = {392.00, 369.99, 349.23};
    for (int i = 0; i < 3; ++i) {
        double phase = 0;
        LowPass lp;
        Signal part = render(0.42, [&](double t) {
            const double f = steps[i] * (1 - 0.03 * t);
            phase += f / kRate;
            // The mute opens then closes: the "wah".
            const double cutoff = 500 + 2500 * std::sin(kPi * t / 0.42);
            return lp.step(harmonics(phase, f, 1.0), cutoff);
        });
        fade(part, 0.01, 0.06);
        mixAt(out, part, 0.45 * i);
    }
    double phase = 0;
    LowPass lp;
    const double held = 1.9;
    Signal last = render(held, [&](double t) {
        const double slide = t < 1.2 ? 1.0 : std::pow(0.5, (t - 1.2) / 0.7);
        const double f = 329.63 * slide * (1 + 0.025 * std::sin(2 * kPi * 6 * t));
        phase += f / kRate;
        const double cutoff = 400 + 2200 * std::exp(-t / 0.9);
        return lp.step(harmonics(phase, f, 1.0), cutoff) * static_cast<float>(std::exp(-t / 1.4));
    });
    fade(last, 0.01, 0.4);
    mixAt(out, last, 1.35);
    return out;
}

// A crack of noise over a low thump that drops in pitch.
Signal shot(Noise& noise, double seconds, double decay)
{
    double phase = 0;
    LowPass lp;
    return render(seconds, [&](double t) {
        const double crack = noise.next() * std::exp(-t / decay);
        const float body = lp.step(static_cast<float>(crack), 6000 * std::exp(-t / 0.05) + 300);
        const double f = 45 + 120 * std::exp(-t / 0.03);
        phase += f / kRate;
        return static_cast<float>(0.6 * body + 0.5 * crack * std::exp(-t / 0.004) +
                                  0.8 * std::sin(2 * kPi * phase) * std::exp(-t / (2 * decay)));
    });
}

Signal gunShot()
{
    Noise noise(0x51A7u);
    Signal out = shot(noise, 0.32, 0.035);
    saturate(out, 2.5f);
    fade(out, 0.002, 0.05);
    return out;
}

// Mains hum gone wrong: a jittering sawtooth chopped by random sparks.
Signal zap()
{
    Noise noise(0xE1EC7u);
    double phase = 0;
    float gate = 1;
    int gateLeft = 0;
    Signal out = render(0.7, [&](double t) {
        if (--gateLeft <= 0) {
            gateLeft = static_cast<int>(kRate * (0.012 + 0.02 * (noise.next() + 1) / 2));
            gate = 0.35f + 0.65f * (noise.next() + 1) / 2;
        }
        const double f = 118 * (1 + 0.04 * noise.next()) + 30 * std::sin(2 * kPi * 9 * t);
        phase += f / kRate;
        const double hiss = noise.next() * 0.35;
        return static_cast<float>(gate * (0.5 * harmonics(phase, f, 0.9, 60) + hiss));
    });
    fade(out, 0.004, 0.15);
    return out;
}

// A short high blip.
Signal click()
{
    Signal out = render(0.05, [](double t) {
        return static_cast<float>((std::sin(2 * kPi * 1800 * t) + 0.4 * std::sin(2 * kPi * 3600 * t)) *
                                  std::exp(-t / 0.009));
    });
    fade(out, 0.001, 0.01);
    return out;
}

// Rumbling noise that darkens as it dies, over a falling sub-bass.
Signal explosion()
{
    Noise noise(0xB00Bu);
    LowPass lp1, lp2;
    double phase = 0;
    Signal out = render(1.8, [&](double t) {
        const double cutoff = 250 + 2800 * std::exp(-t / 0.25);
        const float rumble = lp2.step(lp1.step(noise.next(), cutoff), cutoff);
        const double f = 28 + 50 * std::exp(-t / 0.3);
        phase += f / kRate;
        const double env = std::exp(-t / 0.45);
        return static_cast<float>(env * (2.5 * rumble + 0.7 * std::sin(2 * kPi * phase)));
    });
    saturate(out, 4.0f);
    fade(out, 0.003, 0.3);
    return out;
}

// Two warning beeps and a small pop.
Signal mine()
{
    Signal out;
    for (int i = 0; i < 2; ++i) {
        Signal beep = render(0.07, [](double t) {
            return static_cast<float>(0.6 * harmonics(1320 * t, 1320, 2.0, 4));
        });
        fade(beep, 0.004, 0.01);
        mixAt(out, beep, 0.13 * i);
    }
    Noise noise(0x313Eu);
    Signal pop = shot(noise, 0.3, 0.05);
    fade(pop, 0.002, 0.06);
    mixAt(out, pop, 0.3);
    return out;
}

// A voice: harmonics at a changing pitch through three formant resonances
// that move from one vowel to another, with a little breath on top.
struct Vowel {
    double f1, f2, f3;
};

Signal voice(Vowel from, Vowel to, double pitchFrom, double pitchTo, double seconds, uint32_t seed,
             double breath = 0.05)
{
    Noise noise(seed);
    Resonator r1, r2, r3;
    double phase = 0;
    return render(seconds, [&](double t) {
        const double x = t / seconds;
        const double f0 = (pitchFrom + (pitchTo - pitchFrom) * x) *
                          (1 + 0.02 * std::sin(2 * kPi * 6.5 * t) + 0.004 * noise.next());
        phase += f0 / kRate;
        const float source = harmonics(phase, f0, 1.0) + static_cast<float>(breath * noise.next());
        const auto mix = [x](double a, double b) { return a + (b - a) * x; };
        const float formants = r1.step(source, mix(from.f1, to.f1), 90) +
                               0.7f * r2.step(source, mix(from.f2, to.f2), 110) +
                               0.4f * r3.step(source, mix(from.f3, to.f3), 160);
        // Swells quickly, then sags as the breath runs out.
        const double env = std::min(1.0, t / 0.03) * (1 - 0.6 * x * x);
        return static_cast<float>(env) * formants;
    });
}

constexpr Vowel kA{730, 1090, 2440}, kO{570, 840, 2410}, kE{530, 1840, 2480}, kU{640, 1190, 2390},
    kAe{660, 1720, 2410}, kOo{300, 870, 2240}, kI{270, 2290, 3010}, kAw{590, 880, 2540};

// Death cries: ten vowels at different pitches and lengths.
Signal cry(int k)
{
    struct Recipe {
        Vowel from, to;
        double pitchFrom, pitchTo, seconds;
    };
    static const Recipe recipes[10] = {
        {kA, kA, 420, 260, 0.45},  {kO, kOo, 520, 300, 0.50}, {kE, kA, 600, 380, 0.35},
        {kU, kU, 350, 220, 0.60},  {kAe, kA, 700, 420, 0.30}, {kOo, kO, 480, 250, 0.55},
        {kI, kE, 800, 500, 0.28},  {kAw, kU, 300, 180, 0.70}, {kA, kAe, 900, 450, 0.40},
        {kO, kI, 450, 280, 0.65},
    };
    const Recipe& r = recipes[k];
    Signal out = voice(r.from, r.to, r.pitchFrom, r.pitchTo, r.seconds, 0xA400u + k);
    fade(out, 0.01, 0.06);
    return out;
}

// A glide of pure tone from one pitch to another.
Signal glide(double from, double to, double seconds)
{
    double phase = 0;
    Signal out = render(seconds, [&](double t) {
        const double f = from * std::pow(to / from, t / seconds);
        phase += f / kRate;
        return static_cast<float>(std::sin(2 * kPi * phase) + 0.2 * std::sin(4 * kPi * phase));
    });
    fade(out, 0.01, 0.02);
    return out;
}

// Idle sounds: five funny chirps and giggles.
Signal fun(int k)
{
    Signal out;
    switch (k) {
    case 0:  // three questioning chirps, each higher
        for (int i = 0; i < 3; ++i)
            mixAt(out, glide(400 + 150 * i, 1200 + 300 * i, 0.13), 0.19 * i);
        break;
    case 1:  // "hihihihihi", running down
        for (int i = 0; i < 6; ++i) {
            Signal hi = voice(kI, kI, 620 - 30 * i, 560 - 30 * i, 0.08, 0xF100u + i, 0.3);
            fade(hi, 0.008, 0.02);
            mixAt(out, hi, 0.11 * i);
        }
        break;
    case 2: {  // a rising warble
        double phase = 0;
        out = render(0.7, [&](double t) {
            const double f = 800 * (1 + 0.6 * t) + 220 * std::sin(2 * kPi * 23 * t);
            phase += f / kRate;
            return static_cast<float>(std::sin(2 * kPi * phase) * (0.7 + 0.3 * std::sin(2 * kPi * 7 * t)));
        });
        fade(out, 0.01, 0.08);
        break;
    }
    case 3: {  // boing
        double phase = 0;
        out = render(0.8, [&](double t) {
            const double f = 180 * (1 + 0.35 * std::sin(2 * kPi * 11 * t) * std::exp(-t / 0.4)) *
                             (1 + std::exp(-t / 0.05));
            phase += f / kRate;
            return static_cast<float>(harmonics(phase, f, 1.8, 6) * std::exp(-t / 0.3));
        });
        fade(out, 0.003, 0.05);
        break;
    }
    default:  // bubbles, then a happy "hee"
        for (int i = 0; i < 5; ++i) {
            Signal blub = voice(kOo, kU, 900 - 80 * i, 300, 0.06, 0xB1B0u + i, 0.1);
            fade(blub, 0.005, 0.015);
            mixAt(out, blub, 0.085 * i);
        }
        Signal hee = voice(kE, kI, 500, 900, 0.25, 0x4EEu, 0.15);
        fade(hee, 0.01, 0.05);
        mixAt(out, hee, 0.46);
        break;
    }
    return out;
}

// The roller: dark rumble with the clack of its seams, `clacks` a second.
Signal rumble(double seconds, double clacks, uint32_t seed)
{
    Noise noise(seed);
    LowPass lp1, lp2;
    double phase = 0;
    Signal out = render(seconds, [&](double t) {
        const float low = lp2.step(lp1.step(noise.next(), 220), 220);
        const double beat = std::fmod(t * clacks, 1.0);
        const double clack = std::exp(-beat / 0.03) * noise.next() * 0.35;
        phase += 52 / kRate;
        return static_cast<float>(6 * low + clack + 0.35 * std::sin(2 * kPi * phase));
    });
    fade(out, 0.02, 0.02);
    return out;
}

// Automatic fire: four quick shots.
Signal gunLoop()
{
    Noise noise(0x6E7u);
    Signal out;
    for (int i = 0; i < 4; ++i) {
        Signal s = shot(noise, 0.11, 0.02);
        fade(s, 0.002, 0.02);
        mixAt(out, s, 0.12 * i);
    }
    return out;
}

bool write8(const std::string& folder, const char* name, Signal signal)
{
    normalize(signal, kPeak);
    return writeSigned8(folder + "/" + name + "_8", signal);
}

bool write16(const std::string& folder, const char* name, Signal signal)
{
    normalize(signal, kPeak);
    return writeSigned16LE(folder + "/" + name, signal);
}

}  // namespace

bool writeSounds(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    const auto* names = kSingleSoundNames;
    bool ok = write8(folder, names[kSoundIn], startJingle()) && write8(folder, names[kSoundOut], endJingle()) &&
              write8(folder, names[kSoundGun], gunShot()) && write8(folder, names[kSoundElec], zap()) &&
              write8(folder, names[kSoundSelect], click()) && write8(folder, names[kSoundExplosion], explosion()) &&
              write8(folder, names[kSoundMine], mine());
    for (uint32_t k = 0; ok && k < kNbFunSounds; ++k)
        ok = write8(folder, names[kSoundFun + k], fun(int(k)));
    for (uint32_t k = 0; ok && k < kNbAhSounds; ++k)
        ok = write8(folder, names[kSoundAh + k], cry(int(k)));
    return ok && write8(folder, names[kSoundRoller], rumble(0.5, 8, 0x7011u)) &&
           write16(folder, kLoopSoundNames[0], gunLoop()) && write16(folder, kLoopSoundNames[1], rumble(1.0, 8, 0x7012u));
}
