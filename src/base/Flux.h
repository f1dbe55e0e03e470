// Byte streams: the VCL's stream family as we use it.
//
// `TStream` reads and writes bytes at a position; `Read`/`Write` move as many
// bytes as they can and say how many, `ReadBuffer`/`WriteBuffer` raise the
// stream errors ("Erreur de lecture du flux", "Erreur d'écriture dans le flux")
// when fewer bytes move than asked. `ReserverCapacite` lets a caller announce a
// large copy so that a growing stream makes its room at once.
//
//   TMemoryStream LFlux;
//   LFlux.WriteBuffer("abc", 3);
//   LFlux.SetPosition(0);
//   LFlux.ReadBuffer(LTampon, 3);
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "Chaine.h"

enum class TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

inline constexpr char16_t SReadError[] = u"Erreur de lecture du flux";
inline constexpr char16_t SWriteError[] = u"Erreur d'écriture dans le flux";

// Raise the VCL's stream errors with their standard texts.
[[noreturn]] void ErreurLectureFlux();
[[noreturn]] void ErreurEcritureFlux();

class TStream {
 public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream();

  // Moves up to ACount bytes; returns how many moved (0 at the end).
  virtual int64_t Read(void* ABuffer, int64_t ACount) = 0;
  virtual int64_t Write(const void* ABuffer, int64_t ACount) = 0;
  // New position; seeking before the start raises EStreamError.
  virtual int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) = 0;
  virtual int64_t GetSize();
  virtual void SetSize(int64_t ATaille) = 0;
  // Prepares room for a stream of ACapacite bytes; writes nothing. The base does nothing.
  virtual void ReserverCapacite(int64_t ACapacite);

  int64_t GetPosition() { return Seek(0, soCurrent); }
  void SetPosition(int64_t APosition) { Seek(APosition, soBeginning); }
  // Bytes between the position and the end.
  int64_t Restant() { return GetSize() - GetPosition(); }

  // Exactly ACount bytes or the stream error.
  void ReadBuffer(void* ABuffer, int64_t ACount);
  void WriteBuffer(const void* ABuffer, int64_t ACount);
  // Copies ACount bytes of ASource from its position (ACount 0: the whole source
  // from its start) with a buffer of ATailleTampon bytes; returns the count copied.
  int64_t CopyFrom(TStream& ASource, int64_t ACount, int64_t ATailleTampon = 1 << 20);
};

// A stream in memory that grows as it is written. Besides the stream calls, an
// encoder can write straight into its buffer: `Ajouter` copies without a
// virtual call when the room is there, `Reserver` hands out room at the
// position and `Avancer` then counts what was written there. Its reading,
// writing, seeking and sizing are final, so those shortcuts always agree with
// them.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override;
  int64_t Read(void* ABuffer, int64_t ACount) final;
  int64_t Write(const void* ABuffer, int64_t ACount) final;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) final;
  int64_t GetSize() final { return static_cast<int64_t>(FTaille); }
  void SetSize(int64_t ATaille) final;
  void ReserverCapacite(int64_t ACapacite) final;

  uint8_t* Memory() { return FOctets; }
  const uint8_t* Memory() const { return FOctets; }
  // The bytes written so far, as a byte array.
  TBytes Octets() const { return TBytes(FOctets, FTaille); }
  void Clear();

  // The same as WriteBuffer of ACount bytes.
  void Ajouter(const void* ABuffer, size_t ACount) {
    if (FPosition <= FTaille && ACount - 1 < FCapacite - FPosition) {
      std::memcpy(FOctets + FPosition, ABuffer, ACount);
      Avancer(ACount);
    } else if (ACount != 0) {
      TMemoryStream::Write(ABuffer, static_cast<int64_t>(ACount));
    }
  }
  // Room for ACount bytes at the position, made as a write of them would
  // (growing by half again, a gap after the end filled with zeros). The
  // stream's size and position change only with Avancer. The room stays
  // valid until the next call that writes, sizes or clears the stream; a
  // larger Reserver before Avancer keeps the bytes already put in it.
  uint8_t* Reserver(size_t ACount) {
    if (FPosition > FTaille || ACount > FCapacite - FPosition) PreparerPlace(ACount);
    return FOctets + FPosition;
  }
  // Counts ACount bytes written at the position (at most what Reserver gave).
  void Avancer(size_t ACount) {
    FPosition += ACount;
    if (FPosition > FTaille) FTaille = FPosition;
  }
  // The next ACount bytes where they lie, the position moved past them; nil,
  // nothing moved, when fewer are left.
  const uint8_t* Prendre(size_t ACount) {
    if (FPosition > FTaille || ACount > FTaille - FPosition) return nullptr;
    const uint8_t* p = FOctets + FPosition;
    FPosition += ACount;
    return p;
  }

 private:
  void PreparerPlace(size_t ACount);
  void Allouer(size_t ACapacite);

  uint8_t* FOctets = nullptr;  // FCapacite bytes; the first FTaille are the stream
  size_t FCapacite = 0;
  size_t FTaille = 0;
  size_t FPosition = 0;
};

// A read-only stream over bytes that belong to someone else (they must outlive
// it). Its reading and seeking are final, so Prendre agrees with them.
class TFluxLectureMemoire : public TStream {
 public:
  TFluxLectureMemoire(const void* AOctets, int64_t ATaille)
      : FOctets(static_cast<const uint8_t*>(AOctets)), FTaille(ATaille) {}
  int64_t Read(void* ABuffer, int64_t ACount) final;
  int64_t Write(const void* ABuffer, int64_t ACount) final;  // writes nothing
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) final;
  int64_t GetSize() final { return FTaille; }
  void SetSize(int64_t ATaille) final;  // raises EStreamError

  // As TMemoryStream::Prendre.
  const uint8_t* Prendre(size_t ACount) {
    if (FPosition > FTaille || ACount > static_cast<uint64_t>(FTaille - FPosition)) return nullptr;
    const uint8_t* p = FOctets + FPosition;
    FPosition += static_cast<int64_t>(ACount);
    return p;
  }

 private:
  const uint8_t* FOctets;
  int64_t FTaille;
  int64_t FPosition = 0;
};

// Opening modes of TFileStream.
enum class TypeModeFichier : uint8_t { fmCreate, fmOpenRead, fmOpenWrite, fmOpenReadWrite };
using enum TypeModeFichier;

// A stream over a file; fmCreate creates or truncates. Failure to open raises
// EFOpenError "Impossible d'ouvrir le fichier "%s". %s".
class TFileStream : public TStream {
 public:
  TFileStream(const String& ANomFichier, TypeModeFichier AMode);
  ~TFileStream() override;
  int64_t Read(void* ABuffer, int64_t ACount) override;
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
  int64_t GetSize() override;
  void SetSize(int64_t ATaille) override;

  const String& NomFichier() const { return FNomFichier; }

 private:
  String FNomFichier;
  int FDescripteur = -1;
};
