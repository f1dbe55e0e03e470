// The state of a drag over a control: the mouse came in, left, or moved
// inside. Shared by the controls that take drags and by the grid's events.
#pragma once

#include <cstdint>

enum class TDragState : uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
using enum TDragState;
