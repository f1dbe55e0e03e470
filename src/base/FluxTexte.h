// Whole texts read from and written to streams with an explicit encoding: a
// file, an in-memory byte buffer and a resource of the program. The encoding of
// what is read comes from its byte-order mark (else the default given); what is
// written starts with the encoding's own mark. Stream errors are the streams'
// own (file not found, resource not found, write failure).
//
//   TFichierTexte LFichier(u"/chemin/notes.txt", fmOpenRead);
//   String LTexte;
//   LFichier.LireContenu(LTexte, TEncoding::UTF8());
#pragma once

#include <cstdint>
#include <memory>

#include "Chaine.h"
#include "Encodage.h"
#include "Flux.h"

// Reads the whole stream from its start: returns its size in bytes (mark
// included), 0 for an empty stream; AEncodageDetecte receives the encoding found.
int32_t LireContenuFluxAvecEncodage(TStream& AFlux, String& AContenu, TEncoding* AEncodageParDefaut,
                                    TEncoding*& AEncodageDetecte);
// The same; an encoding detected other than the default is released (the
// shared standard ones are left alone).
int32_t LireContenuFlux(TStream& AFlux, String& AContenu, TEncoding* AEncodageParDefaut);

class TFichierTexte : public TFileStream {
 public:
  using TFileStream::TFileStream;
  int32_t LireContenu(String& AContenu, TEncoding* AEncodageParDefaut) {
    return LireContenuFlux(*this, AContenu, AEncodageParDefaut);
  }
  // Replaces the whole content: nothing at all for an empty text, else the
  // encoding's mark and the encoded text in one write. Returns the bytes written.
  int32_t EcrireContenu(StringView AContenu, const TEncoding* AEncodage);
};

class TFluxMemoireTexte : public TMemoryStream {
 public:
  TFluxMemoireTexte() = default;
  explicit TFluxMemoireTexte(const TBytes& AOctets);
  int32_t LireContenu(String& AContenu, TEncoding* AEncodageParDefaut) {
    return LireContenuFlux(*this, AContenu, AEncodageParDefaut);
  }
};

namespace flux_texte_detail {
// Holds the resource's bytes for as long as the stream reads them.
struct TBlocRessource {
  std::shared_ptr<const TBytes> FBloc;
};
}  // namespace flux_texte_detail

// A read-only stream over a resource of the program (base/Ressources.h); a
// missing one raises EResNotFound "Ressource %s introuvable". AModule is nil for
// the program itself (the only module there is).
class TRessourceTexte : private flux_texte_detail::TBlocRessource, public TFluxLectureMemoire {
 public:
  TRessourceTexte(const void* AModule, StringView ANom, StringView AType);
  int32_t LireContenu(String& AContenu, TEncoding* AEncodageParDefaut) {
    return LireContenuFlux(*this, AContenu, AEncodageParDefaut);
  }
};
