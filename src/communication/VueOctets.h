// Bytes read where they lie: a view of an array that belongs to someone else
// (it must outlive the view). A TBytes converts to it without a copy.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/Chaine.h"

using TVueOctets = std::basic_string_view<uint8_t>;

// The bytes of a view in an array of their own (an empty view may have no address at all).
inline TBytes CopieOctets(TVueOctets AVue) { return AVue.empty() ? TBytes() : TBytes(AVue.data(), AVue.size()); }
