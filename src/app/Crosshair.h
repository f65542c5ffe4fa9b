#pragma once
#include <memory>

#include "platform/input/Cursor.h"

// The pointer over the playfield: the panel's red sight at half its size,
// in the same ink, pointing with its white middle.
std::shared_ptr<const platform::Cursor> makeCrosshair();
