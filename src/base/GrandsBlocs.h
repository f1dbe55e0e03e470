// Large byte blocks (message bodies of several MiB).
//
// A large block is asked for in whole huge pages (2 MiB) and advised as such
// where the system has transparent huge pages: writing it takes one page fault
// per 2 MiB instead of 512, and so does the kernel's first reading of it (a
// socket write copies from it). Where page faults are dear (tens of
// microseconds in some virtual machines), that is most of the cost of a fresh
// 64 MiB message. Without huge
// pages (or with them turned off), the block is an ordinary one.
#pragma once

#include <cstddef>

#include "base/Chaine.h"

// The size of a huge page, and the capacity from which a block is reserved in them.
inline constexpr size_t CTailleGrandePage = size_t(2) << 20;

// From now on the process keeps the blocks it frees, up to 32 MiB each, for
// its next ones instead of giving them back to the system at once: a message
// body of a few MiB then reuses pages already there instead of faulting in
// fresh ones at every call (tens of microseconds a page in some virtual
// machines, more than all the rest of a large call). Blocks above 32 MiB are
// still mapped and unmapped each time, and the heap gives back what lies
// free at its top beyond 64 MiB. Called by each communication service; once
// is enough.
void GarderBlocsLiberes();

// Room for at least ACapacite bytes in AOctets, its bytes kept (as reserve).
// From CTailleGrandePage on, a new block spanning whole huge pages is advised
// before anything is written to it; below, the same as AOctets.reserve.
void ReserverGrandBloc(TBytes& AOctets, size_t ACapacite);

// A copy of ATaille bytes in a block reserved as above.
TBytes CopierGrandBloc(const uint8_t* ADonnees, size_t ATaille);

// AOctets made ATaille bytes long without writing the bytes it gains (they are
// left as the allocator gave them, not zeroed): for a zone that the caller
// fills at once, a read's destination. Its capacity grows as with resize.
void AgrandirSansRemplir(TBytes& AOctets, size_t ATaille);
// The same for a text: ATaille units, those it gains left unwritten.
void AgrandirSansRemplir(String& ATexte, size_t ATaille);
