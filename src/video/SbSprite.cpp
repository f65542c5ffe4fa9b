/*
 * Starts a sprite empty and frees both image buffers with it.
 */
#include "video/SbSprite.h"

SbSprite::SbSprite() : mWidth(0), mHeight(0), mImage{nullptr, nullptr} {}

SbSprite::~SbSprite()
{
    delete[] mImage[0];
    delete[] mImage[1];
}
