// The address at which the exception being handled was raised.
//
// C++ exceptions do not carry the place they were raised from. Every `throw`
// of the program's own code goes through a wrapper of the run-time's throw
// routine (linker option --wrap=__cxa_throw, set on this library for every
// program that links it), which notes the return address of its call, that is
// the throw site, for the thread. A rethrow (`throw;`) keeps the address of the
// first raise; exceptions raised inside the C++ run-time itself are not seen.
#pragma once

// The throw site of the last exception raised by this thread's code; nil before any.
const void* AdresseDerniereException() noexcept;
