/*
 * Checks how SDL key codes turn into key bytes and function key numbers, and how many bytes the
 * first UTF-8 character of a text takes. Both key lookups run on every case, as a key may have a
 * byte, a number or neither.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "platform/input/KeyTranslator.h"

using platform::KeyTranslator;

TEST(KeyTranslator, KeysThatTypeNoTextGetTheirBytesAndFunctionKeysTheirNumbers)
{
    struct Case {
        SDL_Keycode key;
        bool hasByte;
        uint8_t byte;
        int32_t function;
    };
    // Function numbers run on from kF1Key, so F12 is kF1Key + 11; zero means the key has none, as
    // for F13.
    const Case cases[] = {
        {SDLK_ESCAPE, true, platform::kEscapeKey, 0},
        {SDLK_KP_ENTER, true, platform::kEnterKey, 0},
        {SDLK_DELETE, true, platform::kDeleteKey, 0},
        {SDLK_PAGEDOWN, true, platform::kPageDownKey, 0},
        {SDLK_F1, false, 0, platform::kF1Key},
        {SDLK_F12, false, 0, platform::kF1Key + 11},
        {SDLK_PAUSE, false, 0, platform::kPauseKey},
        {SDLK_a, false, 0, 0},
        {SDLK_F13, false, 0, 0},
    };
    for (const Case& c : cases) {
        uint8_t byte = 0;
        EXPECT_EQ(KeyTranslator::ByteForKey(c.key, byte), c.hasByte) << SDL_GetKeyName(c.key);
        // The byte is compared only when one is reported.
        if (c.hasByte) {
            EXPECT_EQ(byte, c.byte) << SDL_GetKeyName(c.key);
        }
        EXPECT_EQ(KeyTranslator::FunctionKey(c.key), c.function) << SDL_GetKeyName(c.key);
    }
}

TEST(KeyTranslator, UTF8CharactersAreMeasuredWithoutRunningPastTheEnd)
{
    EXPECT_EQ(KeyTranslator::CharacterLength("a"), 1u);
    EXPECT_EQ(KeyTranslator::CharacterLength("\xC3\xA9x"), 2u);          // é
    EXPECT_EQ(KeyTranslator::CharacterLength("\xE2\x82\xAC"), 3u);       // €
    EXPECT_EQ(KeyTranslator::CharacterLength("\xF0\x9F\x98\x80"), 4u);   // an emoji
    // The first byte announces four, but only two are there, so the answer is 2.
    EXPECT_EQ(KeyTranslator::CharacterLength("\xF0\x9F"), 2u);           // cut short
    EXPECT_EQ(KeyTranslator::CharacterLength(""), 0u);
}
