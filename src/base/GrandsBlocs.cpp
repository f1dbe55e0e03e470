#include "GrandsBlocs.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25
#endif

namespace {
// What a string's block costs beyond its capacity (its terminator, the C
// library's header and rounding): a capacity of k huge pages less this makes
// the C library map exactly k huge pages for it, and the kernel places such a
// mapping on a huge-page boundary. Elsewhere the block is only partly advised.
constexpr size_t CSurcoutBloc = 33;

uintptr_t ArrondirBas(uintptr_t AValeur, size_t APas) { return AValeur / APas * APas; }
uintptr_t ArrondirHaut(uintptr_t AValeur, size_t APas) { return (AValeur + APas - 1) / APas * APas; }

// Transparent huge pages are there and not turned off by the administrator.
bool GrandesPagesPermises() {
  static const bool LPermises = [] {
    std::ifstream f("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string LReglage;
    return std::getline(f, LReglage) && LReglage.find("[never]") == std::string::npos;
  }();
  return LPermises;
}

// Advises the pages that hold ATaille bytes from ADebut, before they are written.
void ConseillerGrandesPages(const uint8_t* ADebut, size_t ATaille) {
  if (!GrandesPagesPermises()) return;
  static const size_t LPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t LDebut = ArrondirBas(reinterpret_cast<uintptr_t>(ADebut), LPage);
  const uintptr_t LFin = ArrondirHaut(reinterpret_cast<uintptr_t>(ADebut) + ATaille, LPage);
  // A hint only: without transparent huge pages the block stays as it is.
  if (madvise(reinterpret_cast<void*>(LDebut), LFin - LDebut, MADV_HUGEPAGE) != 0) return;
  // The allocator has written its header in the first page already, so the
  // first huge page would be made of small ones: it is made whole now (one
  // call instead of 511 faults). Only where that huge page is the block's own.
  const uintptr_t LPremiere = ArrondirBas(LDebut, CTailleGrandePage);
  if (LPremiere == LDebut && LPremiere + CTailleGrandePage <= LFin)
    madvise(reinterpret_cast<void*>(LPremiere), CTailleGrandePage, MADV_COLLAPSE);
}
}  // namespace

void GarderBlocsLiberes() {
  // Set once: the C library's own adjustment of these thresholds stops with it.
  static const bool LFait = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    return true;
  }();
  (void)LFait;
}

void ReserverGrandBloc(TBytes& AOctets, size_t ACapacite) {
  if (ACapacite <= AOctets.capacity()) return;
  if (ACapacite < CTailleGrandePage) {
    AOctets.reserve(ACapacite);
    return;
  }
  const size_t LBloc = ArrondirHaut(ACapacite + CSurcoutBloc, CTailleGrandePage);
  TBytes LNouveau;
  LNouveau.reserve(LBloc - CSurcoutBloc);
  ConseillerGrandesPages(LNouveau.data(), LNouveau.capacity() + 1);
  LNouveau.append(AOctets);
  AOctets.swap(LNouveau);
}

TBytes CopierGrandBloc(const uint8_t* ADonnees, size_t ATaille) {
  TBytes r;
  ReserverGrandBloc(r, ATaille);
  r.append(ADonnees, ATaille);
  return r;
}

void AgrandirSansRemplir(TBytes& AOctets, size_t ATaille) {
  // This file is compiled as C++23 for the standard string's resize_and_overwrite. The size kept is the one
  // asked for, not the one handed to the operation: some libraries hand it the grown capacity instead.
  AOctets.resize_and_overwrite(ATaille, [ATaille](uint8_t*, size_t) { return ATaille; });
}

void AgrandirSansRemplir(String& ATexte, size_t ATaille) {
  ATexte.resize_and_overwrite(ATaille, [ATaille](char16_t*, size_t) { return ATaille; });
}
