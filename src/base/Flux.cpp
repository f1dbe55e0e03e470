#include "Flux.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "Exceptions.h"
#include "KVWinError.h"

namespace {
constexpr char16_t SSeekAvantDebut[] = u"Position de flux non valide";
constexpr char16_t SFluxLectureSeule[] = u"Impossible de modifier la taille d'un flux en lecture seule";
constexpr char16_t SFOpenError[] = u"Impossible d'ouvrir le fichier \"%s\". %s";

int64_t NouvellePosition(int64_t AActuelle, int64_t ATaille, int64_t AOffset, TSeekOrigin AOrigin) {
  int64_t LBase = AOrigin == soBeginning ? 0 : AOrigin == soCurrent ? AActuelle : ATaille;
  int64_t LPosition = LBase + AOffset;
  if (LPosition < 0) throw EStreamError(String(SSeekAvantDebut));
  return LPosition;
}
}  // namespace

void ErreurLectureFlux() { throw EReadError(String(SReadError)); }
void ErreurEcritureFlux() { throw EWriteError(String(SWriteError)); }

TStream::~TStream() = default;

int64_t TStream::GetSize() {
  int64_t LPosition = Seek(0, soCurrent);
  int64_t LTaille = Seek(0, soEnd);
  Seek(LPosition, soBeginning);
  return LTaille;
}

void TStream::ReserverCapacite(int64_t) {}

void TStream::ReadBuffer(void* ABuffer, int64_t ACount) {
  if (ACount < 0 || (ACount != 0 && Read(ABuffer, ACount) != ACount)) ErreurLectureFlux();
}

void TStream::WriteBuffer(const void* ABuffer, int64_t ACount) {
  if (ACount < 0 || (ACount != 0 && Write(ABuffer, ACount) != ACount)) ErreurEcritureFlux();
}

int64_t TStream::CopyFrom(TStream& ASource, int64_t ACount, int64_t ATailleTampon) {
  if (ACount == 0) {
    ASource.SetPosition(0);
    ACount = ASource.GetSize();
  }
  if (ACount <= 0) return 0;
  ReserverCapacite(GetPosition() + ACount);
  int64_t LTailleTampon = std::clamp<int64_t>(std::min(ACount, ATailleTampon), 1, int64_t{1} << 30);
  std::unique_ptr<uint8_t[]> LTampon(new uint8_t[static_cast<size_t>(LTailleTampon)]);
  int64_t LReste = ACount;
  while (LReste > 0) {
    int64_t LBloc = std::min(LReste, LTailleTampon);
    ASource.ReadBuffer(LTampon.get(), LBloc);
    WriteBuffer(LTampon.get(), LBloc);
    LReste -= LBloc;
  }
  return ACount;
}

// --- TMemoryStream

TMemoryStream::~TMemoryStream() { std::free(FOctets); }

// Bytes past the size are never read, so growth copies only what is there
// (realloc may even move pages instead) and fills nothing.
void TMemoryStream::Allouer(size_t ACapacite) {
  auto* p = static_cast<uint8_t*>(std::realloc(FOctets, ACapacite));
  if (p == nullptr) throw std::bad_alloc();
  FOctets = p;
  FCapacite = ACapacite;
}

void TMemoryStream::PreparerPlace(size_t ACount) {
  size_t LFin = FPosition + ACount;
  if (LFin < FPosition) throw std::bad_alloc();
  if (LFin > FCapacite) {
    // Grows by half again, as the VCL's memory stream does, to keep appends amortised.
    Allouer(std::max({LFin, FCapacite + FCapacite / 2, size_t{256}}));
  }
  if (FPosition > FTaille) std::memset(FOctets + FTaille, 0, FPosition - FTaille);
}

int64_t TMemoryStream::Read(void* ABuffer, int64_t ACount) {
  if (ACount <= 0 || FPosition >= FTaille) return 0;
  size_t LNombre = std::min(static_cast<size_t>(ACount), FTaille - FPosition);
  std::memcpy(ABuffer, FOctets + FPosition, LNombre);
  FPosition += LNombre;
  return static_cast<int64_t>(LNombre);
}

int64_t TMemoryStream::Write(const void* ABuffer, int64_t ACount) {
  if (ACount <= 0) return 0;
  std::memcpy(Reserver(static_cast<size_t>(ACount)), ABuffer, static_cast<size_t>(ACount));
  Avancer(static_cast<size_t>(ACount));
  return ACount;
}

int64_t TMemoryStream::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  FPosition = static_cast<size_t>(
      NouvellePosition(static_cast<int64_t>(FPosition), static_cast<int64_t>(FTaille), AOffset, AOrigin));
  return static_cast<int64_t>(FPosition);
}

void TMemoryStream::SetSize(int64_t ATaille) {
  if (ATaille < 0) throw EStreamError(String(SSeekAvantDebut));
  size_t LTaille = static_cast<size_t>(ATaille);
  if (LTaille > FCapacite) Allouer(LTaille);
  if (LTaille > FTaille) std::memset(FOctets + FTaille, 0, LTaille - FTaille);
  FTaille = LTaille;
  if (FPosition > FTaille) FPosition = FTaille;
}

void TMemoryStream::ReserverCapacite(int64_t ACapacite) {
  if (ACapacite > 0 && static_cast<size_t>(ACapacite) > FCapacite) Allouer(static_cast<size_t>(ACapacite));
}

void TMemoryStream::Clear() {
  std::free(FOctets);
  FOctets = nullptr;
  FCapacite = 0;
  FTaille = 0;
  FPosition = 0;
}

// --- TFluxLectureMemoire

int64_t TFluxLectureMemoire::Read(void* ABuffer, int64_t ACount) {
  if (ACount <= 0 || FPosition >= FTaille) return 0;
  int64_t LNombre = std::min(ACount, FTaille - FPosition);
  std::memcpy(ABuffer, FOctets + FPosition, static_cast<size_t>(LNombre));
  FPosition += LNombre;
  return LNombre;
}

int64_t TFluxLectureMemoire::Write(const void*, int64_t) { return 0; }

int64_t TFluxLectureMemoire::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  FPosition = NouvellePosition(FPosition, FTaille, AOffset, AOrigin);
  return FPosition;
}

void TFluxLectureMemoire::SetSize(int64_t) { throw EStreamError(String(SFluxLectureSeule)); }

// --- TFileStream

TFileStream::TFileStream(const String& ANomFichier, TypeModeFichier AMode) : FNomFichier(ANomFichier) {
  int LDrapeaux = O_CLOEXEC;
  switch (AMode) {
    case fmCreate:
      LDrapeaux |= O_RDWR | O_CREAT | O_TRUNC;
      break;
    case fmOpenRead:
      LDrapeaux |= O_RDONLY;
      break;
    case fmOpenWrite:
      LDrapeaux |= O_WRONLY;
      break;
    case fmOpenReadWrite:
      LDrapeaux |= O_RDWR;
      break;
  }
  FDescripteur = ::open(ChaineVersUtf8(ANomFichier).c_str(), LDrapeaux, 0644);
  if (FDescripteur < 0) {
    int32_t LCode = DerniereErreurWindows();
    throw EFOpenError(SFOpenError, ANomFichier, TexteErreurWindows(LCode));
  }
}

TFileStream::~TFileStream() {
  if (FDescripteur >= 0) ::close(FDescripteur);
}

int64_t TFileStream::Read(void* ABuffer, int64_t ACount) {
  int64_t LTotal = 0;
  auto* p = static_cast<uint8_t*>(ABuffer);
  while (LTotal < ACount) {
    ssize_t n = ::read(FDescripteur, p + LTotal, static_cast<size_t>(ACount - LTotal));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    LTotal += n;
  }
  return LTotal;
}

int64_t TFileStream::Write(const void* ABuffer, int64_t ACount) {
  int64_t LTotal = 0;
  auto* p = static_cast<const uint8_t*>(ABuffer);
  while (LTotal < ACount) {
    ssize_t n = ::write(FDescripteur, p + LTotal, static_cast<size_t>(ACount - LTotal));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    LTotal += n;
  }
  return LTotal;
}

int64_t TFileStream::Seek(int64_t AOffset, TSeekOrigin AOrigin) {
  int LOrigine = AOrigin == soBeginning ? SEEK_SET : AOrigin == soCurrent ? SEEK_CUR : SEEK_END;
  off_t r = ::lseek(FDescripteur, AOffset, LOrigine);
  if (r < 0) throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"lseek");
  return r;
}

int64_t TFileStream::GetSize() {
  struct stat st {};
  if (::fstat(FDescripteur, &st) != 0) throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"fstat");
  return st.st_size;
}

void TFileStream::SetSize(int64_t ATaille) {
  if (::ftruncate(FDescripteur, ATaille) != 0)
    throw CreerExceptionDerniereErreurWindowsRes(SErreurInterneWindows, u"ftruncate");
  if (GetPosition() > ATaille) SetPosition(ATaille);
}
