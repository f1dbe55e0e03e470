// Byte streams: the platform's stream family as we use it.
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
#include <vector>

#include "Chaine.h"

enum class TSeekOrigin : uint8_t { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

inline constexpr char16_t SReadError[] = u"Erreur de lecture du flux";
inline constexpr char16_t SWriteError[] = u"Erreur d'écriture dans le flux";

// Raise the platform's stream errors with their standard texts.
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

// A stream in memory that grows as it is written.
class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  int64_t Read(void* ABuffer, int64_t ACount) override;
  int64_t Write(const void* ABuffer, int64_t ACount) override;
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
  int64_t GetSize() override { return static_cast<int64_t>(FTaille); }
  void SetSize(int64_t ATaille) override;
  void ReserverCapacite(int64_t ACapacite) override;

  uint8_t* Memory() { return FOctets.data(); }
  const uint8_t* Memory() const { return FOctets.data(); }
  // The bytes written so far, as a byte array.
  TBytes Octets() const { return TBytes(FOctets.data(), FTaille); }
  void Clear();

 private:
  std::vector<uint8_t> FOctets;  // capacity; FTaille bytes are the stream
  size_t FTaille = 0;
  size_t FPosition = 0;
};

// A read-only stream over bytes that belong to someone else (they must outlive it).
class TFluxLectureMemoire : public TStream {
 public:
  TFluxLectureMemoire(const void* AOctets, int64_t ATaille)
      : FOctets(static_cast<const uint8_t*>(AOctets)), FTaille(ATaille) {}
  int64_t Read(void* ABuffer, int64_t ACount) override;
  int64_t Write(const void* ABuffer, int64_t ACount) override;  // writes nothing
  int64_t Seek(int64_t AOffset, TSeekOrigin AOrigin) override;
  int64_t GetSize() override { return FTaille; }
  void SetSize(int64_t ATaille) override;  // raises EStreamError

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
