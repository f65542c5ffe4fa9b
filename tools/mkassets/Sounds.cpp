#include "Sounds.h"

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <functional>

#include "Synth.h"
#include "sound/SoundTable.h"

using namespace synth;

namespace {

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

// A short high blip, shaped so its tail never lingers at the last few
// steps of 8 bits, where rounding would turn it into a buzz.
Signal click()
{
    constexpr double kLength = 0.04;
    return render(kLength, [](double t) {
        const double env = std::pow(std::sin(kPi * t / kLength), 2) * std::exp(-t / 0.012);
        return static_cast<float>((std::sin(2 * kPi * 1800 * t) + 0.4 * std::sin(2 * kPi * 3600 * t)) * env);
    });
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

constexpr Vowel kA{730, 1090, 2440}, kO{570, 840, 2410}, kE{530, 1840, 2480}, kU{640, 1190, 2390},
    kAe{660, 1720, 2410}, kOo{300, 870, 2240}, kI{270, 2290, 3010}, kAw{590, 880, 2540};

// How a voice moves through its length x (0 to 1).
struct VoiceShape {
    Vowel from, to;
    double seconds;
    std::function<double(double)> pitch;  // Hz
    double breath;                        // noise in the source
    double tremolo;                       // Hz of a gurgling amplitude wobble, 0 for none
    double rough;                         // depth of a growl's pitch flutter
};

Signal voice(const VoiceShape& c, uint32_t seed)
{
    Noise noise(seed);
    Resonator r1, r2, r3;
    double phase = 0;
    return render(c.seconds, [&](double t) {
        const double x = t / c.seconds;
        const double flutter = 1 + c.rough * std::sin(2 * kPi * 31 * t) + 0.004 * noise.next();
        const double f0 = c.pitch(x) * (1 + 0.02 * std::sin(2 * kPi * 6.5 * t)) * flutter;
        phase += f0 / kRate;
        const float source = harmonics(phase, f0, 1.0) + static_cast<float>(c.breath * noise.next());
        const auto mix = [x](double a, double b) { return a + (b - a) * x; };
        const float formants = r1.step(source, mix(c.from.f1, c.to.f1), 90) +
                               0.7f * r2.step(source, mix(c.from.f2, c.to.f2), 110) +
                               0.4f * r3.step(source, mix(c.from.f3, c.to.f3), 160);
        const double wobble = c.tremolo > 0 ? 0.55 + 0.45 * std::sin(2 * kPi * c.tremolo * t) : 1.0;
        const double env = std::min(1.0, t / 0.02) * (1 - 0.6 * x * x) * wobble;
        return static_cast<float>(env) * formants;
    });
}

// A straight glide of pitch.
std::function<double(double)> slide(double from, double to)
{
    return [=](double x) { return from + (to - from) * x; };
}

// Death cries, each a character of its own: pitch, vowel, length, colour.
Signal cryVoice(int k)
{
    const uint32_t seed = 0xA400u + static_cast<uint32_t>(k);
    switch (k) {
    case 0:  // a plain falling "aaah"
        return voice({kA, kAw, 0.45, slide(430, 250), 0.05, 0, 0}, seed);
    case 1:  // a long low wail, "oooooh"
        return voice({kO, kOo, 0.75, [](double x) { return 260 - 90 * x + 25 * std::sin(9 * x); }, 0.04, 0, 0},
                         seed);
    case 2:  // a tiny squeak, "eek!", rising
        return voice({kI, kI, 0.17, slide(1050, 1400), 0.03, 0, 0}, seed);
    case 3:  // a deep growl, "urrgh"
        return voice({kU, kAw, 0.55, slide(150, 110), 0.10, 0, 0.12}, seed);
    case 4: {  // two yelps, "yip-yap"
        Signal out = voice({kE, kAe, 0.11, slide(760, 640), 0.05, 0, 0}, seed);
        mixAt(out, voice({kAe, kA, 0.16, slide(700, 520), 0.05, 0, 0}, seed + 16), 0.15);
        return out;
    }
    case 5:  // a gurgle sinking away, "blblbl"
        return voice({kAe, kE, 0.6, slide(360, 160), 0.06, 17, 0}, seed);
    case 6:  // a breathy scream
        return voice({kAe, kA, 0.5, slide(920, 760), 0.6, 0, 0.02}, seed);
    case 7:  // a short winded "oof"
        return voice({kU, kOo, 0.15, slide(230, 160), 0.15, 0, 0}, seed);
    case 8:  // a long fall, "wheee-ooo"
        return voice({kI, kOo, 0.65, [](double x) { return 1050 * std::pow(0.24, x); }, 0.04, 0, 0}, seed);
    default:  // an outraged "ow!", up then down
        return voice({kA, kU, 0.35, [](double x) { return 480 + 380 * std::sin(kPi * std::min(1.0, 1.3 * x)); }, 0.05,
                          0, 0},
                         seed);
    }
}

Signal cry(int k)
{
    Signal out = cryVoice(k);
    fade(out, 0.008, 0.05);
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
            Signal hi = voice({kI, kI, 0.08, slide(620 - 30 * i, 560 - 30 * i), 0.3, 0, 0}, 0xF100u + i);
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
            Signal blub = voice({kOo, kU, 0.06, slide(900 - 80 * i, 300), 0.1, 0, 0}, 0xB1B0u + i);
            fade(blub, 0.005, 0.015);
            mixAt(out, blub, 0.085 * i);
        }
        Signal hee = voice({kE, kI, 0.25, slide(500, 900), 0.15, 0, 0}, 0x4EEu);
        fade(hee, 0.01, 0.05);
        mixAt(out, hee, 0.46);
        break;
    }
    return out;
}

// The roller: dark rumble with the clack of its seams, `clacks` a second,
// rendered `extra` seconds past `seconds` so a loop can be closed over it.
Signal rumble(double seconds, double clacks, uint32_t seed, double extra = 0)
{
    Noise noise(seed);
    LowPass lp1, lp2;
    double phase = 0;
    return render(seconds + extra, [&](double t) {
        const float low = lp2.step(lp1.step(noise.next(), 220), 220);
        // Half a period late, so a loop's seam falls between two clacks.
        const double beat = std::fmod(t * clacks + 0.5, 1.0);
        const double clack = std::exp(-beat / 0.03) * noise.next() * 0.35;
        phase += 52 / kRate;
        return static_cast<float>(6 * low + clack + 0.35 * std::sin(2 * kPi * phase));
    });
}

// The roller as the engine plays it: started again in the first frame after
// it has ended, which leaves up to a frame and a buffer of silence. So it
// lasts one whole crossing of the view (73 to 81 frames, at most 3.24 s):
// a crossing without scrolling never restarts it. It is a whole number of
// the mixer's 512-sample steps, so it ends on a buffer's edge, and it fades
// at both ends, so a restart is a breath in the rumble, never a click.
Signal rollerOnce()
{
    Signal out = rumble(140 * 512 / kRate, 8, 0x7011u);
    fade(out, 0.03, 0.12);
    return out;
}

// The looping roller: whole clack periods and whole cycles of its hum.
Signal rollerLoop()
{
    return closeLoop(rumble(1.0, 8, 0x7012u, 0.1), samplesFor(1.0));
}

// Automatic fire: four quick shots, the seam falling between two of them.
Signal gunLoop()
{
    Noise noise(0x6E7u);
    Signal out;
    for (int i = 0; i < 5; ++i) {
        Signal s = shot(noise, 0.11, 0.02);
        fade(s, 0.002, 0.02);
        mixAt(out, s, 0.06 + 0.12 * i);
    }
    return closeLoop(out, samplesFor(0.48));
}

// Peak levels in dBFS. The mixer adds voices at full scale and clamps, so
// the headroom comes from here: a rifle kill into a crowd sounds the gun
// and eight cries at once.
constexpr double kJingle = -6, kGun = -7, kZap = -9, kClick = -14, kBlast = -6, kIdle = -11, kCry = -11,
                 kRoller = -13, kLoop = -13;

float peakOf(double dbfs) { return static_cast<float>(std::pow(10.0, dbfs / 20)); }

bool write8(const std::string& folder, const std::string& name, Signal signal, double dbfs)
{
    bandLimit(signal);
    normalize(signal, peakOf(dbfs));
    return writeSigned8(folder + "/" + name + "_8", signal);
}

bool write16(const std::string& folder, const char* name, Signal signal)
{
    bandLimit(signal, true);
    normalize(signal, peakOf(kLoop));
    return writeSigned16LE(folder + "/" + name, signal);
}

}  // namespace

bool writeSounds(const std::string& folder)
{
    if (mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST)
        return false;
    const auto* names = kSingleSoundNames;
    bool ok = write8(folder, names[kSoundIn], startJingle(), kJingle) &&
              write8(folder, names[kSoundOut], endJingle(), kJingle) &&
              write8(folder, names[kSoundGun], gunShot(), kGun) && write8(folder, names[kSoundElec], zap(), kZap) &&
              write8(folder, names[kSoundSelect], click(), kClick) &&
              write8(folder, names[kSoundExplosion], explosion(), kBlast) &&
              write8(folder, names[kSoundMine], mine(), kBlast);
    for (uint32_t k = 0; ok && k < kNbFunSounds; ++k)
        ok = write8(folder, names[kSoundFun + k], fun(int(k)), kIdle);
    for (uint32_t k = 0; ok && k < kNbAhSounds; ++k)
        ok = write8(folder, names[kSoundAh + k], cry(int(k)), kCry);
    return ok && write8(folder, names[kSoundRoller], rollerOnce(), kRoller) &&
           write16(folder, kLoopSoundNames[0], gunLoop()) && write16(folder, kLoopSoundNames[1], rollerLoop());
}
